/*
 * Runs a modal SQL editor around a SyntaxEditor with completion, search, comment toggling and file
 * buttons. The constructor builds the widgets and FormCreate sets the editor up; setUp must follow
 * before the dialog is shown, as it stores the text that changes are measured against and creates
 * the completion controller. Keys typed in the editor pass through eventFilter to editorKeyPressed
 * before the editor sees them. Each way of closing ends in done, which decides whether the result
 * counts as accepted.
 */
#include "codeassist/editors/TFrmSQLTextEditor.h"

#include "codeassist/completion/CompletionDropDownController.h"
#include "codeassist/editors/CheckCompletionRows.h"
#include "codeassist/editors/EditorFileButtons.h"
#include "codeassist/search/TFrmSearchAndReplaceText.h"
#include "core/editor/CommentText.h"
#include "core/preferences/EditorPreferences.h"
#include "core/services/LexerServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/mainwindow/TFrmMain.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

TFrmSQLTextEditor::TFrmSQLTextEditor(QWidget *parent)
    : QDialog(parent)
    , SynMemo1(new SyntaxEditor(this))
    , LabelText(new QLabel(this))
    , files(nullptr)
    , bOK(new QPushButton(QStringLiteral("OK"), this))
    , bCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("FrmSQLTextEditor"));
    setWindowTitle(QStringLiteral("SQL Text Editor"));
    resize(568, 374);
    SynMemo1->setObjectName(QStringLiteral("SynMemo1"));
    LabelText->setObjectName(QStringLiteral("LabelText"));
    bOK->setObjectName(QStringLiteral("bOK"));
    bCancel->setObjectName(QStringLiteral("bCancel"));
    // QDialog makes its push buttons auto-default, and Enter could then press one of them.
    for (QPushButton *button : {bOK, bCancel})
        button->setAutoDefault(false);

    auto *toolbar = new QToolBar(this);
    files = new EditorFileButtons(*toolbar, [this] { return SynMemo1->text(); },
                                  [this](const QString &text) { SynMemo1->setText(text); });
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(LabelText, 1);
    bottom->addWidget(toolbar);
    bottom->addWidget(bOK);
    bottom->addWidget(bCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 4, 4);
    layout->addWidget(SynMemo1, 1);
    layout->addLayout(bottom);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Events can arrive before setUp has made m_completion; eventFilter tests for that and passes
    // them on.
    SynMemo1->installEventFilter(this);
    FormCreate();
}

void TFrmSQLTextEditor::FormCreate()
{
    LabelText->clear();
    SynMemo1->setSyntaxLanguage(SyntaxLanguage::Plsql, SharedLexersSlot::get().SyntAnalyzerPLSQL());
    LoadSynMemoPreferences(*SynMemo1, Preferences());
    // The tab and indentation settings come after LoadSynMemoPreferences, so they hold whatever
    // the preferences say.
    SynMemo1->setTabWidth(4);
    SynMemo1->setIndentationsUseTabs(false);
    SynMemo1->setAutoIndent(true);
    SynMemo1->setMarginLineNumbers(0, true);
    // The margin is made as wide as this sample text, which gives room for five-digit line
    // numbers.
    SynMemo1->setMarginWidth(0, QStringLiteral("00000"));
}

void TFrmSQLTextEditor::setUp(const QString &text, bool readOnly, TSQLTextEditorType type, DataSet *columns,
                              const QString &caption)
{
    FSQLTextEditorType = type;
    MT1 = columns;
    // The reference for done, which compares the editor's text with it on closing.
    MemoryMemo = text;
    SynMemo1->setText(text);
    SynMemo1->setCaretOffset(0);
    SynMemo1->setReadOnly(readOnly);
    LabelText->setText(caption);
    // Created once, even if setUp is called again. The callback reads FSQLTextEditorType and MT1
    // at the time of each request, so a later setUp changes the rows without a new controller.
    if (!m_completion) {
        // Its keys serve every kind (the search window's too); only a check condition offers rows.
        m_completion = new CompletionDropDownController(*this, [this](MemTable &rows, SyntaxEditor &) {
            if (FSQLTextEditorType == steChecks)
                LoadCheckCompletionRows(rows, MT1, DM_SPR ? &DM_SPR->MT_SQLFunctions : nullptr);
            else
                rows.emptyTable();
        });
        m_completion->setDelay(500);
    }
}

// Hides the drop-down and the search window before the dialog closes. The result is decided by
// comparing texts, not by tracking edits: typing a character and deleting it again before pressing
// OK still gives Rejected.
void TFrmSQLTextEditor::done(int result)
{
    if (m_completion)
        m_completion->hideDropDown();
    CloseSearchWindow();
    QDialog::done(result == Accepted && SynMemo1->text() != MemoryMemo ? Accepted : Rejected);
}

void TFrmSQLTextEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    SynMemo1->setFocus();
}

// Returning true keeps a used key from the editor, while an unused one goes on to it for normal
// typing. Key releases are shown to the completion controller but never consumed here.
bool TFrmSQLTextEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SynMemo1 && m_completion) {
        if (event->type() == QEvent::KeyPress) {
            auto &key = *static_cast<QKeyEvent *>(event);
            // A used key is accepted too, or the dialog would see it again (Esc would close it).
            const bool used = editorKeyPressed(key);
            key.setAccepted(used);
            return used;
        }
        if (event->type() == QEvent::KeyRelease)
            m_completion->FormKeyUp(*static_cast<QKeyEvent *>(event));
    }
    return QDialog::eventFilter(watched, event);
}

bool TFrmSQLTextEditor::editorKeyPressed(QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Only the minus of the numeric keypad counts, held with Ctrl and without Alt; Ctrl with the
    // main keyboard's minus falls through.
    if ((modifiers & Qt::ControlModifier) && (modifiers & Qt::KeypadModifier) && !(modifiers & Qt::AltModifier)
        && event.key() == Qt::Key_Minus) {
        ToggleSingleLinesComment(*SynMemo1, Preferences().boolean(QStringLiteral("CBCommentBlankLines")));
        return true;
    }
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+F is not taken here.
    if ((event.key() == Qt::Key_F || event.key() == Qt::Key_R) && modifiers == Qt::ControlModifier) {
        ReCreateSearchWindow(this, SynMemo1);
        return true;
    }
    // The drop-down's keys first: the list, then Esc closing the search window, F3.
    event.ignore();
    // Qt delivers key events already accepted, hence the ignore just before. If the event is
    // accepted after this call, the controller has used the key.
    m_completion->FormKeyDown(event);
    if (event.isAccepted())
        return true;
    // Esc closes one thing at a time: the search window if there is one, otherwise the dialog.
    if (event.key() == Qt::Key_Escape) {
        if (!CloseSearchWindow())
            reject();
        return true;
    }
    return false;
}

bool ShowSQLTextEditor(QString &AText, bool bReadOnly, TSQLTextEditorType SQLTextEditorType, DataSet *MT1,
                       const QString &ACaptionText)
{
    TFrmSQLTextEditor form(FrmMain);
    form.setUp(AText, bReadOnly, SQLTextEditorType, MT1, ACaptionText);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Reached only for a changed text, because done turns an unchanged OK into Rejected.
    AText = form.SynMemo1->text();
    return true;
}
