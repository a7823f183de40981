/*
 * Connects the virtual code-assistance interface to the code that does the work. Word lookups and
 * cache writes go to an IdentifierResolver or a CodeAssistCache over the global DM; while DM is
 * null they do nothing or give back a default result. Text, search and dialog calls are passed to
 * global functions of the same name. Calls that need parsed text first fetch the PlsqlAnalysis
 * behind the editor and report false when there is none. The class keeps no data of its own, since
 * the cache hangs on the data module.
 */
#include "codeassist/CodeAssistance.h"

#include "codeassist/analysis/LocalDeclarations.h"
#include "codeassist/completion/CompletionDropDownController.h"
#include "codeassist/cache/CodeAssistCache.h"
#include "codeassist/analysis/TablesInScope.h"
#include "codeassist/dictionary/PackageConstants.h"
#include "codeassist/editors/TFrmSQLTextEditor.h"
#include "codeassist/editors/TFrmTextEditor.h"
#include "codeassist/resolver/IdentifierResolver.h"
#include "codeassist/search/TFrmGoToLine.h"
#include "codeassist/search/TFrmSearchAndReplaceText.h"
#include "codeassist/text/HostLanguageSql.h"
#include "codeassist/text/ScriptObject.h"
#include "codeassist/text/WordAtPos.h"
#include "core/editor/EditorHelpers.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/datamodules/TDM.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

namespace {

// The PL/SQL analysis behind an editor; nullptr for an editor without one.
PlsqlAnalysis *analysisOf(QsciScintilla &editor)
{
    // The cast gives null for a plain QsciScintilla, so such an editor counts as having no
    // analysis and callers must test the pointer.
    auto *syntaxEditor = qobject_cast<SyntaxEditor *>(&editor);
    return syntaxEditor ? syntaxEditor->analysis() : nullptr;
}

bool inScriptWindow(const QObject &editor)
{
    // The walk starts at the editor itself and climbs the QObject parents, so the depth of pages
    // or splitters in between doesn't matter. An editor without a matching ancestor ends the loop
    // at the null parent.
    for (const QObject *object = &editor; object; object = object->parent()) {
        if (qobject_cast<const TFrmMDIChildWithScript *>(object))
            return true;
    }
    return false;
}

} // namespace

CodeAssistCache &CodeAssistance::cacheOf(TDM &dm)
{
    // The module's child list is the only place the cache is remembered. The empty name matches a
    // child of any name, and the search stays out of grandchildren.
    if (auto *cache = dm.findChild<CodeAssistCache *>(QString(), Qt::FindDirectChildrenOnly))
        return *cache;
    // Passing the module as parent is what lets the next call find this object instead of creating
    // a second one, and it ties the cache's lifetime to the module.
    return *new CodeAssistCache(dm.MT_Cache_Spr, dm.MT_Cache_Data, &dm);
}

WordEditor CodeAssistance::wordEditorOf(QsciScintilla &editor)
{
    return {analysisOf(editor), inScriptWindow(editor)};
}

std::unique_ptr<CompletionDropDown> CodeAssistance::createCompletionDropDown(QWidget &window)
{
    return std::make_unique<CompletionDropDownController>(window);
}

ResolvedObject CodeAssistance::GetObjectTypeFromInputWord(const QString &AWord, const QString &ASQL, int iSelStart,
                                                          bool bTrimRight, QsciScintilla *pSynMemo)
{
    if (!DM)
        return {};
    // A null editor is allowed: the resolver then gets a default WordEditor and works from the
    // word, the SQL text and the position passed in.
    const WordEditor editor = pSynMemo ? wordEditorOf(*pSynMemo) : WordEditor();
    return IdentifierResolver(*DM, cacheOf(*DM)).GetObjectTypeFromInputWord(AWord, ASQL, iSelStart, bTrimRight, editor);
}

void CodeAssistance::SaveCodeAssistentDataToCache(const QString &AWord, const QString &UserName,
                                                  const QString &ObjName, const QString &ProcName, int FieldCode,
                                                  MemTable &SourceDataSet)
{
    if (DM)
        cacheOf(*DM).SaveCodeAssistentDataToCache(AWord, UserName, ObjName, ProcName, FieldCode, SourceDataSet);
}

void CodeAssistance::SaveCodeAssistentDataToCacheOnlyDescription(const QString &AWord, const ResolvedObject &object)
{
    // Aliases and declarations hold only where they were found, and an unknown word may be
    // created a moment later: neither is a fact about the database.
    const bool ofTheText = object.type == wjQueryAlias || object.type == wjVarCursor
                           || object.type == wjVarSimpleVariable || object.type == wjVarRowTypeVariable
                           || object.type == wjVarTypeVariable || object.type == wjVarConstant
                           || object.type == wjVarProcFunc || object.type == wjVarLocalType;
    // DM is tested first because cacheOf needs a real module. For example, "e" resolved as
    // wjQueryAlias in "from emp e" sets ofTheText and is not stored, as the same letter may mean
    // another table in the next statement.
    if (DM && object.type != wjUnknown && !ofTheText)
        cacheOf(*DM).SaveCodeAssistentDataToCacheOnlyDescription(AWord, object.owner, object.name, object.procFunc,
                                                                  object.type);
}

void CodeAssistance::DeleteWordFromCache(const QString &AWord)
{
    if (DM)
        cacheOf(*DM).DeleteWordFromCache(AWord);
}

QString CodeAssistance::GetSyntaxMemoText(QsciScintilla &pSynMemo)
{
    QString line = pSynMemo.text(GetCaretY(pSynMemo) - 1);
    // QsciScintilla returns the line with its terminator. The loop strips both characters of a
    // Windows line end: "emp\r\n" loses "\n", then "\r", leaving "emp".
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    return ::GetFullWordFromText(line, GetCaretX(pSynMemo), false);
}

QString CodeAssistance::GetFullWordFromText(const QString &pLine, int APos, bool ACanLikeCollection)
{
    // The leading :: selects the global function. Without it the name would resolve to this
    // member, which would call itself without end; the same holds for the other wrappers named
    // like their target.
    return ::GetFullWordFromText(pLine, APos, ACanLikeCollection);
}

bool CodeAssistance::IsAlias(QsciScintilla &CurrSynMemo, int APos, const QString &AToken, QString &TableName,
                             int &SelStart)
{
    PlsqlAnalysis *analysis = analysisOf(CurrSynMemo);
    // Cleared before the analysis is tested, so a caller never sees an old table name after a
    // false result for an editor without analysis. SelStart keeps its value in that case.
    TableName.clear();
    return analysis && ::IsAlias(*analysis, APos, AToken, TableName, SelStart);
}

bool CodeAssistance::IsLocalProcedure(QsciScintilla &CurrSynMemo, const QString &AToken, const QString &ATokenType,
                                      QString &AType, int &SelStart)
{
    PlsqlAnalysis *analysis = analysisOf(CurrSynMemo);
    // Without an analysis the && stops here, and both AType and SelStart stay as the caller set
    // them.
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

void CodeAssistance::ReCreateSearchWindow(QWidget *AFindWindow, QsciScintilla *ASyntMemo)
{
    ::ReCreateSearchWindow(AFindWindow, ASyntMemo);
}

void CodeAssistance::FindNextF3(QWidget *AFindWindow, QsciScintilla *ASyntMemo)
{
    ::FindNextF3(AFindWindow, ASyntMemo);
}

void CodeAssistance::ShowGoToLineDlg(QsciScintilla &pSynEdit)
{
    ::ShowGoToLineDlg(pSynEdit);
}

bool CodeAssistance::ShowGoToLineDialog(QKeyEvent &Key, QsciScintilla *pSynEdit)
{
    return ::ShowGoToLineDialog(Key, pSynEdit);
}

bool CodeAssistance::ShowSQLTextEditor(QString &AText, bool bReadOnly, TSQLTextEditorType SQLTextEditorType,
                                       DataSet *MT1, const QString &ACaptionText)
{
    return ::ShowSQLTextEditor(AText, bReadOnly, SQLTextEditorType, MT1, ACaptionText);
}

bool CodeAssistance::ShowTextEditor(QString &AText, int AWidth, bool AReadOnly)
{
    return ::ShowTextEditor(AText, AWidth, AReadOnly);
}

void registerCodeAssist()
{
    // Ownership of the new instance passes to install through the unique_ptr.
    CodeAssist::install(std::make_unique<CodeAssistance>());
}
