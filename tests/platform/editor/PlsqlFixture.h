#pragma once

#include "platform/editor/plsql/PlsqlAnalysis.h"
#include "platform/editor/plsql/PlsqlBlockChecks.h"

#include <QStringList>

// The program's word lists and the standard block checks, as the session data module sets them up.
inline std::shared_ptr<const PlsqlWords> builtInPlsqlWords()
{
    static const auto words = std::make_shared<const PlsqlWords>(
        readWordList(QStringLiteral(":/editor/plsql_reserved_words.txt")),
        readWordList(QStringLiteral(":/codeassist/datatypes.txt")));
    return words;
}

struct PlsqlFixture
{
    PlsqlFixture() { attachStandardBlockChecks(definition); }

    // "text:kind" for every token.
    QStringList tokensOf(const QString &text)
    {
        PlsqlAnalysis analysis(definition);
        analysis.setText(text);
        QStringList result;
        for (const PlsqlToken &token : analysis.tokens())
            result.append(token.textIn(text).toString() + u':' + QString::number(int(token.kind)));
        return result;
    }

    // One line a range, indented by level: "rule: first..last" (last "open" while open); comment
    // runs left out unless asked for.
    static QStringList describe(PlsqlAnalysis &analysis, bool withComments = false)
    {
        QStringList result;
        for (const TextRange &range : analysis.ranges()) {
            if (!withComments && range.rule->kind == BlockRuleKind::CommentStart)
                continue;
            const QString last = range.isOpen() ? QStringLiteral("open") : analysis.tokenText(range.lastToken).toString();
            result.append(QString(range.level * 2, u' ') + range.rule->name + QStringLiteral(": ")
                          + analysis.tokenText(range.firstToken).toString() + QStringLiteral("..") + last);
        }
        return result;
    }

    QStringList rangesOf(const QString &text, bool withComments = false)
    {
        PlsqlAnalysis analysis(definition);
        analysis.setText(text);
        return describe(analysis, withComments);
    }

    PlsqlLexerDefinition definition{builtInPlsqlWords()};
};
