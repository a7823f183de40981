/*
 * Builds the PL/SQL lexer that the editors share from two word lists and the standard block
 * checks, then hands it to lower layers through the SharedLexersSlot. The slot holds an adapter
 * that only refers to the lexer, while the parent object owns it.
 */
#include "shell/datamodules/SharedLexers.h"

#include "core/services/LexerServices.h"
#include "core/texts/CodeAssistDictionaries.h"
#include "platform/editor/plsql/PlsqlBlockChecks.h"
#include "platform/editor/plsql/PlsqlLexerDefinition.h"

#include <QPointer>

namespace {

class OfferedLexers : public SharedLexers
{
public:
    explicit OfferedLexers(PlsqlLexerDefinition *plsql)
        : m_plsql(plsql)
    {
    }

    PlsqlLexerDefinition *SyntAnalyzerPLSQL() override { return m_plsql; }

private:
    // Turns null by itself when the lexer is destroyed, so a later request gets null instead of a
    // dangling pointer.
    QPointer<PlsqlLexerDefinition> m_plsql;
};

} // namespace

PlsqlLexerDefinition *createSyntAnalyzerPLSQL(QObject *parent)
{
    auto words = std::make_shared<const PlsqlWords>(
        readWordList(QStringLiteral(":/editor/plsql_reserved_words.txt")),
        readWordList(CodeAssistDictionaries::BuiltInFolder() + QStringLiteral("/datatypes.txt")));
    auto *lexer = new PlsqlLexerDefinition(std::move(words), parent);
    lexer->setObjectName(QStringLiteral("SyntAnalyzerPLSQL"));
    attachStandardBlockChecks(*lexer);
    return lexer;
}

void offerSharedLexer(PlsqlLexerDefinition *SyntAnalyzerPLSQL)
{
    SharedLexersSlot::install(std::make_unique<OfferedLexers>(SyntAnalyzerPLSQL));
}
