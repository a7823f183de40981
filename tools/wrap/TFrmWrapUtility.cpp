#include "tools/wrap/TFrmWrapUtility.h"

#include "core/editor/EditorHelpers.h"
#include "core/files/TempDir.h"
#include "core/images/ProgramImages.h"
#include "core/messages/Messages.h"
#include "core/preferences/EditorPreferences.h"
#include "core/services/LexerServices.h"
#include "core/services/ObjectMenuServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/driver/OracleError.h"
#include "shell/datamodules/BreakableCall.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/dialogs/ChosenTextFile.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "shell/mdichild/EditorContextMenu.h"
#include "shell/mdichild/ScriptEditorEvents.h"
#include "tools/wrap/WrapCode.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

bool wrappableKind(TObjectTypeWj kind)
{
    switch (kind) {
    case wjFunction:
    case wjProcedure:
    case wjPackage:
    case wjPackage_Header:
    case wjPackage_Body:
    case wjType:
    case wjType_Body:
    case wjTrigger: return true;
    default: return false;
    }
}

// A button that shows its picture when it has one (the toolbars are half a window wide), else its caption.
QAction *addTool(QToolBar &toolbar, const QString &name, const QString &caption, const QIcon &icon = QIcon())
{
    QAction *action = toolbar.addAction(icon, caption);
    action->setObjectName(name);
    action->setToolTip(caption);
    return action;
}

QIcon copyIcon()
{
    return ProgramImages::themeImage(QStringLiteral("edit-copy"));
}

QIcon executeIcon()
{
    return ProgramImages::themeImage(QStringLiteral("media-playback-start"));
}

void copyToClipboard(const QsciScintilla &editor)
{
    QApplication::clipboard()->setText(editor.hasSelectedText() ? editor.selectedText() : editor.text());
}

} // namespace

TFrmWrapUtility::TFrmWrapUtility()
    : TFrmMDIChildWithScript(QStringLiteral("Wrap Utility"), cftNone, true, TWindowSession::Main)
    , SynMemoOriginal(new SyntaxEditor)
    , SynMemoWrap(new SyntaxEditor)
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , OraScriptMDIChild(DM ? &DM->OraSessionMain : nullptr)
{
    setObjectName(QStringLiteral("FrmWrapUtility"));
    SynMemoOriginal->setObjectName(QStringLiteral("SynMemoOriginal"));
    SynMemoWrap->setObjectName(QStringLiteral("SynMemoWrap"));

    QToolBar *input = nullptr;
    QToolBar *wrapped = nullptr;
    PanelOriginal = createSide(*SynMemoOriginal, QStringLiteral("  Input Text"), QStringLiteral("Original"), input);
    PanelOriginal->setObjectName(QStringLiteral("PanelOriginal"));
    PanelWrap = createSide(*SynMemoWrap, QStringLiteral("  Wrapped Text"), QStringLiteral("Wrap"), wrapped);
    PanelWrap->setObjectName(QStringLiteral("PanelWrap"));

    addInputTools(*input);
    addWrappedTools(*wrapped);

    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(PanelOriginal);
    m_splitter->addWidget(PanelWrap);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_splitter, 1);
    StatusBarSQLWindow = CreateWindowStatusBar();
    m_caretPanel = AddStatusPanel(*StatusBarSQLWindow, 220);
    m_statusPanel = AddStatusPanel(*StatusBarSQLWindow, 50, 1);

    SetCanAddDelComments(true);
    InitSynMemoEvents(*SynMemoOriginal, true);
    SynMemoWrap->setSyntaxLanguage(SyntaxLanguage::Plsql, SharedLexersSlot::get().SyntAnalyzerPLSQL());
    SynMemoWrap->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SynMemoWrap, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PMForText().popup(*SynMemoWrap, SynMemoWrap->mapToGlobal(at), SynMemoWrap->caretOffset());
    });
    // Installed after the editor events, so that a drag from the browser is seen here first.
    SynMemoOriginal->viewport()->installEventFilter(this);
    for (SyntaxEditor *editor : {SynMemoOriginal, SynMemoWrap})
        connect(editor, &QsciScintilla::cursorPositionChanged, this, [this, editor] { followCaret(*editor); });
    SetCanExecute(true);
}

QWidget *TFrmWrapUtility::createSide(SyntaxEditor &editor, const QString &header, const QString &suffix,
                                     QToolBar *&toolbar)
{
    auto *panel = new QWidget;
    auto *title = new QLabel(header, panel);
    title->setObjectName(QStringLiteral("Label") + suffix);
    toolbar = new QToolBar(panel);
    toolbar->setObjectName(QStringLiteral("ToolBar") + suffix);
    connect(addTool(*toolbar, QStringLiteral("tbClear") + suffix, QStringLiteral("Clear"),
                    QIcon(QStringLiteral(":/icons/commands/clear.svg"))), &QAction::triggered,
            &editor, &QsciScintilla::clear);
    connect(addTool(*toolbar, QStringLiteral("tbOpen") + suffix, QStringLiteral("Open file"),
                    QIcon(QStringLiteral(":/icons/commands/open.svg"))), &QAction::triggered,
            this, [this, &editor] {
                if (const std::optional<QString> text = ReadChosenTextFile(this))
                    editor.setText(*text);
            });
    connect(addTool(*toolbar, QStringLiteral("tbSave") + suffix, QStringLiteral("Save file"),
                    QIcon(QStringLiteral(":/icons/commands/save.svg"))), &QAction::triggered,
            this, [this, &editor] { WriteChosenTextFile(editor.text(), this); });
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(toolbar);
    layout->addWidget(&editor, 1);
    return panel;
}

void TFrmWrapUtility::addInputTools(QToolBar &toolbar)
{
    tbClearAll = addTool(toolbar, QStringLiteral("tbClearAll"), QStringLiteral("Clear all"));
    toolbar.insertAction(toolbar.actions().constFirst(), tbClearAll);
    connect(tbClearAll, &QAction::triggered, this, [this] {
        SynMemoOriginal->clear();
        SynMemoWrap->clear();
    });
    QAction *paste = addTool(toolbar, QStringLiteral("tbPaste"), QStringLiteral("Paste from clipboard"),
                             ProgramImages::themeImage(QStringLiteral("edit-paste")));
    connect(paste, &QAction::triggered, SynMemoOriginal, &QsciScintilla::paste);
    QAction *copy = addTool(toolbar, QStringLiteral("tbCopyOriginal"), QStringLiteral("Copy to clipboard"), copyIcon());
    connect(copy, &QAction::triggered, this, [this] { copyToClipboard(*SynMemoOriginal); });
    tbExecuteForInputText =
        addTool(toolbar, QStringLiteral("tbExecuteForInputText"), QStringLiteral("Execute"), executeIcon());
    connect(tbExecuteForInputText, &QAction::triggered, this, &TFrmWrapUtility::tbExecuteForInputTextClick);
    tbWrap = addTool(toolbar, QStringLiteral("tbWrap"), QStringLiteral("Wrap code"),
                     ProgramImages::standardImage(QStyle::SP_ArrowRight));
    connect(tbWrap, &QAction::triggered, this, &TFrmWrapUtility::tbWrapClick);
}

void TFrmWrapUtility::addWrappedTools(QToolBar &toolbar)
{
    QAction *copy = addTool(toolbar, QStringLiteral("tbCopyWrap"), QStringLiteral("Copy to clipboard"), copyIcon());
    connect(copy, &QAction::triggered, this, [this] { copyToClipboard(*SynMemoWrap); });
    tbExecuteForWrapText =
        addTool(toolbar, QStringLiteral("tbExecuteForWrapText"), QStringLiteral("Execute"), executeIcon());
    connect(tbExecuteForWrapText, &QAction::triggered, this, &TFrmWrapUtility::tbExecuteForWrapTextClick);
}

SyntaxEditor *TFrmWrapUtility::activeEditor() const
{
    return QApplication::focusWidget() == SynMemoWrap ? SynMemoWrap : SynMemoOriginal;
}

QsciScintilla *TFrmWrapUtility::GetActiveSynMemo() const
{
    QWidget *focused = QApplication::focusWidget();
    if (focused == SynMemoOriginal || focused == SynMemoWrap)
        return static_cast<QsciScintilla *>(focused);
    return nullptr;
}

void TFrmWrapUtility::ExecuteSQL()
{
    QsciScintilla *focused = GetActiveSynMemo();
    if (!focused)
        ShowError(QStringLiteral("Please set focus to script for execute"));
    if (focused == SynMemoWrap)
        tbExecuteForWrapTextClick();
    else
        tbExecuteForInputTextClick();
}

void TFrmWrapUtility::endRun()
{
    SetCanBreak(false);
    SetCanExecute(true);
}

void TFrmWrapUtility::BreakSQL()
{
    SetCanBreak(false);
    TFrmMDIChildWithScript::BreakSQL();
    SetCanExecute(true);
}

void TFrmWrapUtility::LoadPreferences()
{
    TFrmMDIChild::LoadPreferences();
    for (SyntaxEditor *editor : {SynMemoOriginal, SynMemoWrap})
        LoadSynMemoPreferences(*editor, Preferences());
}

void TFrmWrapUtility::SetStatusBarStatus(const QString &msg)
{
    TFrmMDIChildWithScript::SetStatusBarStatus(msg);
    m_statusPanel->setText(msg);
    m_statusPanel->repaint();
}

QString TFrmWrapUtility::statusText() const
{
    return m_statusPanel->text();
}

QString TFrmWrapUtility::caretText() const
{
    return m_caretPanel->text();
}

void TFrmWrapUtility::tbWrapClick()
{
    SynMemoWrap->clear();
    if (SynMemoOriginal->text().trimmed().isEmpty())
        ShowError(QStringLiteral("Input text is empty"));
    // The program runs while events are handled: marked as running, the window cannot be closed meanwhile.
    const WrapResult result = [this] {
        SetCanExecute(false);
        SetCanBreak(true);
        const auto ended = qScopeGuard([this] { endRun(); });
        return WrapCode(SynMemoOriginal->text(), WrapProgram(), GetTempDir());
    }();
    switch (result.outcome) {
    case WrapResult::Outcome::Wrapped: SynMemoWrap->setText(result.text); break;
    case WrapResult::Outcome::WrapperError: ShowErrorMsg(result.text); break;
    case WrapResult::Outcome::CannotStart: ShowErrorMsg(QStringLiteral("Cannot start wrap: ") + result.text); break;
    case WrapResult::Outcome::NoResult: break;
    }
}

void TFrmWrapUtility::tbExecuteForInputTextClick()
{
    executeText(*SynMemoOriginal, QStringLiteral("Input text"));
}

void TFrmWrapUtility::tbExecuteForWrapTextClick()
{
    executeText(*SynMemoWrap, QStringLiteral("Wrapped text"));
}

void TFrmWrapUtility::executeText(SyntaxEditor &editor, const QString &what)
{
    // The toolbar's buttons start a run as F8 does: refused at once while another run holds the session.
    StartExecution();
    const auto ended = qScopeGuard([this] { endRun(); });
    if (editor.text().trimmed().isEmpty())
        ShowError(what + QStringLiteral(" is empty"));
    SetStatusBarStatus(what + QStringLiteral(" is executing..."));
    try {
        OraScriptMDIChild.setSql(editor.text());
        RunWithBreak(*OraScriptMDIChild.session(), windowTitle(), what + QStringLiteral(" is executing..."),
                     [this] { OraScriptMDIChild.execute(); });
    } catch (const OracleError &error) {
        SetStatusBarStatus(what + QStringLiteral(" was executed with errors."));
        ShowErrorMsg(error.message());
        return;
    }
    SetStatusBarStatus(what + QStringLiteral(" was executed."));
}

void TFrmWrapUtility::followCaret(SyntaxEditor &editor)
{
    m_caretPanel->setText(GetUsefulTextInfo(editor));
    editorEvents().UpdateSyncEditingCount(editor);
}

void TFrmWrapUtility::resizeEvent(QResizeEvent *event)
{
    TFrmMDIChildWithScript::resizeEvent(event);
    keepSidesEqual();
}

void TFrmWrapUtility::keepSidesEqual()
{
    const int width = m_splitter->width() - m_splitter->handleWidth();
    m_splitter->setSizes({width - width / 2, width / 2});
}

bool TFrmWrapUtility::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SynMemoOriginal->viewport()
        && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop))
        return browserDragOnInput(*event);
    return TFrmMDIChildWithScript::eventFilter(watched, event);
}

bool TFrmWrapUtility::browserDragOnInput(QEvent &event)
{
    auto &drop = static_cast<QDropEvent &>(event);
    ObjectBrowserPanelServices &browser = ObjectBrowserPanel::get();
    if (!browser.isObjectDrag(*drop.mimeData()))
        return false; // text from an editor: the editor's own handling
    const QList<ResolvedObject> objects = browser.draggedObjects(*drop.mimeData());
    if (objects.isEmpty() || !wrappableKind(objects.first().type)) {
        drop.ignore();
        return true;
    }
    drop.acceptProposedAction();
    if (event.type() == QEvent::Drop) {
        // The editor ends its drag state; the text is the object's, not the drag's.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(SynMemoOriginal->viewport(), &leave);
        SynMemoOriginal->setText(ObjectMenuOps::get().GetDDLForObj(objects.first()));
        SynMemoOriginal->setFocus();
    }
    return true;
}
