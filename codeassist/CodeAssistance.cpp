#include "codeassist/CodeAssistance.h"

#include "codeassist/analysis/LocalDeclarations.h"
#include "codeassist/analysis/TablesInScope.h"
#include "codeassist/dictionary/PackageConstants.h"
#include "codeassist/text/HostLanguageSql.h"
#include "codeassist/text/ScriptObject.h"
#include "codeassist/text/WordAtPos.h"
#include "core/editor/EditorHelpers.h"
#include "platform/editor/SyntaxEditor.h"

namespace {

// The PL/SQL analysis behind an editor; nullptr for an editor without one.
PlsqlAnalysis *analysisOf(QsciScintilla &editor)
{
    auto *syntaxEditor = qobject_cast<SyntaxEditor *>(&editor);
    return syntaxEditor ? syntaxEditor->analysis() : nullptr;
}

} // namespace

QString CodeAssistance::GetSyntaxMemoText(QsciScintilla &pSynMemo)
{
    QString line = pSynMemo.text(GetCaretY(pSynMemo) - 1);
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    return ::GetFullWordFromText(line, GetCaretX(pSynMemo), false);
}

QString CodeAssistance::GetFullWordFromText(const QString &pLine, int APos, bool ACanLikeCollection)
{
    return ::GetFullWordFromText(pLine, APos, ACanLikeCollection);
}

bool CodeAssistance::IsAlias(QsciScintilla &CurrSynMemo, int APos, const QString &AToken, QString &TableName,
                             int &SelStart)
{
    PlsqlAnalysis *analysis = analysisOf(CurrSynMemo);
    TableName.clear();
    return analysis && ::IsAlias(*analysis, APos, AToken, TableName, SelStart);
}

bool CodeAssistance::IsLocalProcedure(QsciScintilla &CurrSynMemo, const QString &AToken, const QString &ATokenType,
                                      QString &AType, int &SelStart)
{
    PlsqlAnalysis *analysis = analysisOf(CurrSynMemo);
    return analysis && ::IsLocalProcedure(*analysis, AToken, ATokenType, AType, SelStart);
}

bool CodeAssistance::IsStrConstant(const QString &FromPackageOwner, const QString &str, QString &ConstValue)
{
    return ::IsStrConstant(FromPackageOwner, str, ConstValue);
}

TOraObjectWj CodeAssistance::GetOraObjectWjFromScript(const QString &Text, bool ADopCheck)
{
    return ::GetOraObjectWjFromScript(Text, ADopCheck);
}

QString CodeAssistance::GetOnlySQLText(const QString &pS)
{
    return ::GetOnlySQLText(pS);
}

void registerCodeAssist()
{
    CodeAssist::install(std::make_unique<CodeAssistance>());
}
