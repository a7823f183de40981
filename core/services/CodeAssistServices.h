#pragma once

#include "core/objects/ObjectTypeWj.h"
#include "core/services/ServiceSlot.h"

#include <QString>
#include <memory>

class DataSet;
class MemTable;
class QKeyEvent;
class QWidget;
class QsciScintilla;

// An object named in text, as the identifier resolver reports it.
struct ResolvedObject
{
    TObjectTypeWj type = wjUnknown;
    QString owner;
    QString name;
    QString procFunc;
    QString dbLink;
};

// The kinds of the modal SQL text editor: plain editing, or a check condition (an expression over a
// table's columns) with a completion list of the columns and the SQL functions.
enum TSQLTextEditorType { steUnknown, steChecks };

// The completion drop-down a task window carries: its keys, its delay timer and its hiding. The
// window owns it and passes on what it sees; code assistance fills and shows the list.
class CompletionDropDown
{
public:
    virtual ~CompletionDropDown() = default;

    // The delay between a trigger key and the list opening by itself, in milliseconds.
    virtual void setDelay(int milliseconds) = 0;
    // A key the editor did not consume; the event is accepted when the drop-down used it.
    virtual void FormKeyDown(QKeyEvent &event) = 0;
    virtual void FormKeyUp(QKeyEvent &event) = 0;
    // A mouse press on the window or in its editor closes the list.
    virtual void hideDropDown() = 0;
    // Opens the list for the window's active editor at once.
    virtual void GetAutoCompleteList() = 0;
};

class NullCompletionDropDown : public CompletionDropDown
{
public:
    void setDelay(int) override {}
    void FormKeyDown(QKeyEvent &) override {}
    void FormKeyUp(QKeyEvent &) override {}
    void hideDropDown() override {}
    void GetAutoCompleteList() override {}
};

// What the shell and the SQL windows call of code assistance.
class CodeAssistServices
{
public:
    virtual ~CodeAssistServices() = default;

    // The completion drop-down of a new task window, a child of `window`.
    virtual std::unique_ptr<CompletionDropDown> createCompletionDropDown(QWidget & /*window*/)
    {
        return std::make_unique<NullCompletionDropDown>();
    }

    // Tells what AWord, standing in ASQL at the 1-based caret position, denotes; type wjUnknown when
    // nothing matches or the main session is not connected.
    virtual ResolvedObject GetObjectTypeFromInputWord(const QString &AWord, const QString &ASQL, int iSelStart,
                                                      bool bTrimRight, QsciScintilla *pSynMemo) = 0;

    // The dotted, possibly quoted name at the editor's caret, without a collection index.
    virtual QString GetSyntaxMemoText(QsciScintilla & /*pSynMemo*/) { return {}; }
    // The dotted, possibly quoted name at the 1-based position of a line; with ACanLikeCollection a
    // following parenthesised index too.
    virtual QString GetFullWordFromText(const QString & /*pLine*/, int /*APos*/, bool /*ACanLikeCollection*/)
    {
        return {};
    }
    // Whether AToken is a table alias of the statement around the 0-based offset APos; then the
    // table and the 0-based offset of the alias.
    virtual bool IsAlias(QsciScintilla & /*CurrSynMemo*/, int /*APos*/, const QString & /*AToken*/,
                         QString & /*TableName*/, int & /*SelStart*/)
    {
        return false;
    }
    // Whether a procedure or function named AToken is declared in the editor's text (the kind
    // ATokenType, "procedure" or "function", preferred); then its kind and 0-based offset.
    virtual bool IsLocalProcedure(QsciScintilla & /*CurrSynMemo*/, const QString & /*AToken*/,
                                  const QString & /*ATokenType*/, QString & /*AType*/, int & /*SelStart*/)
    {
        return false;
    }
    // The value text of the package constant str (package.name or owner.package.name).
    virtual bool IsStrConstant(const QString & /*FromPackageOwner*/, const QString & /*str*/, QString & /*ConstValue*/)
    {
        return false;
    }
    // The object a CREATE script creates; wjUnknown and empty names when it is none.
    virtual TOraObjectWj GetOraObjectWjFromScript(const QString & /*Text*/, bool /*ADopCheck*/) { return {}; }
    // The SQL inside program source pasted from a host language.
    virtual QString GetOnlySQLText(const QString & /*pS*/) { return {}; }

    // Keeps the rows of SourceDataSet as one cached list under the key of the other arguments, when
    // the code-assistant cache is on.
    virtual void SaveCodeAssistentDataToCache(const QString & /*AWord*/, const QString & /*UserName*/,
                                              const QString & /*ObjName*/, const QString & /*ProcName*/,
                                              int /*FieldCode*/, MemTable & /*SourceDataSet*/)
    {
    }
    // Keeps what a word at the caret resolved to, when the code-assistant cache is on.
    virtual void SaveCodeAssistentDataToCacheOnlyDescription(const QString & /*AWord*/, const ResolvedObject & /*object*/)
    {
    }
    // Forgets a dropped object in the code-assistant cache.
    virtual void DeleteWordFromCache(const QString & /*AWord*/) {}

    // Ctrl+F and Ctrl+R of editors outside the task windows: the search and replace window made
    // anew for the editor, centred over AFindWindow.
    virtual void ReCreateSearchWindow(QWidget * /*AFindWindow*/, QsciScintilla * /*ASyntMemo*/) {}
    // F3: the last search again on the editor; the search window when there is none.
    virtual void FindNextF3(QWidget * /*AFindWindow*/, QsciScintilla * /*ASyntMemo*/) {}
    // Asks for a line number and moves the editor's caret there.
    virtual void ShowGoToLineDlg(QsciScintilla & /*pSynEdit*/) {}
    // Ctrl+G or Alt+G on a usable editor: the go-to-line dialog, the key accepted and true returned.
    virtual bool ShowGoToLineDialog(QKeyEvent & /*Key*/, QsciScintilla * /*pSynEdit*/) { return false; }

    // The modal SQL text editor on a copy of AText, read-only when bReadOnly, with ACaptionText under
    // the editor; MT1 feeds the completion list of steChecks. True, with AText replaced, only when OK
    // was pressed on a changed text.
    virtual bool ShowSQLTextEditor(QString & /*AText*/, bool /*bReadOnly*/, TSQLTextEditorType /*SQLTextEditorType*/,
                                   DataSet * /*MT1*/, const QString & /*ACaptionText*/)
    {
        return false;
    }
    // The modal plain-text editor, AWidth pixels wide. True only when OK was pressed on a changed
    // text, which then replaces AText unless AReadOnly.
    virtual bool ShowTextEditor(QString & /*AText*/, int /*AWidth*/, bool /*AReadOnly*/) { return false; }
};

class NullCodeAssistServices : public CodeAssistServices
{
public:
    ResolvedObject GetObjectTypeFromInputWord(const QString &, const QString &, int, bool, QsciScintilla *) override
    {
        return {};
    }
};

using CodeAssist = ServiceSlot<CodeAssistServices, NullCodeAssistServices>;
