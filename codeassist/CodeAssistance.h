#pragma once

#include "core/services/CodeAssistServices.h"

class CodeAssistCache;
class TDM;
struct WordEditor;

// Code assistance as the shell and the windows reach it through the `CodeAssist` slot: the text
// analysis around the caret, the identifier resolver and the cache on the data module `DM`.
class CodeAssistance : public CodeAssistServices
{
public:
    // The cache over the data module's tables, made on first use as the module's child.
    static CodeAssistCache &cacheOf(TDM &dm);
    // The analysis behind an editor and whether it belongs to a script window.
    static WordEditor wordEditorOf(QsciScintilla &editor);

    std::unique_ptr<CompletionDropDown> createCompletionDropDown(QWidget &window) override;

    ResolvedObject GetObjectTypeFromInputWord(const QString &AWord, const QString &ASQL, int iSelStart,
                                              bool bTrimRight, QsciScintilla *pSynMemo) override;
    void SaveCodeAssistentDataToCache(const QString &AWord, const QString &UserName, const QString &ObjName,
                                      const QString &ProcName, int FieldCode, MemTable &SourceDataSet) override;
    void SaveCodeAssistentDataToCacheOnlyDescription(const QString &AWord, const ResolvedObject &object) override;
    void DeleteWordFromCache(const QString &AWord) override;

    QString GetSyntaxMemoText(QsciScintilla &pSynMemo) override;
    QString GetFullWordFromText(const QString &pLine, int APos, bool ACanLikeCollection) override;
    bool IsAlias(QsciScintilla &CurrSynMemo, int APos, const QString &AToken, QString &TableName,
                 int &SelStart) override;
    bool IsLocalProcedure(QsciScintilla &CurrSynMemo, const QString &AToken, const QString &ATokenType, QString &AType,
                          int &SelStart) override;
    bool IsStrConstant(const QString &FromPackageOwner, const QString &str, QString &ConstValue) override;
    TOraObjectWj GetOraObjectWjFromScript(const QString &Text, bool ADopCheck) override;
    QString GetOnlySQLText(const QString &pS) override;

    void ReCreateSearchWindow(QWidget *AFindWindow, QsciScintilla *ASyntMemo) override;
    void FindNextF3(QWidget *AFindWindow, QsciScintilla *ASyntMemo) override;
    void ShowGoToLineDlg(QsciScintilla &pSynEdit) override;
    bool ShowGoToLineDialog(QKeyEvent &Key, QsciScintilla *pSynEdit) override;
    bool ShowSQLTextEditor(QString &AText, bool bReadOnly, TSQLTextEditorType SQLTextEditorType, DataSet *MT1,
                           const QString &ACaptionText) override;
    bool ShowTextEditor(QString &AText, int AWidth, bool AReadOnly) override;
};

// Installs code assistance into the `CodeAssist` slot; the composition root calls it at start-up.
void registerCodeAssist();
