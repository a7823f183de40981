#include "plsql/procwindow/TFrmProcWindow.h"

#include "core/data/TOraDataSetHelper.h"
#include "core/editor/EditorHelpers.h"
#include "core/images/ProgramImages.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/preferences/ViewPreferences.h"
#include "core/services/ExplainPlanServices.h"
#include "core/sqltext/DdlText.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/SyntaxEditor.h"
#include "plsql/debug/TDMTestWGeneral.h"
#include "plsql/navigator/CodeNavigatorPanel.h"
#include "plsql/navigator/CodeNavigatorSettings.h"
#include "plsql/procwindow/UnitErrorsGrid.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/WordResolver.h"
#include "shell/mdichild/QueryForOneCall.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mdichild/ScriptEditorEvents.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kLoadingImage = 77;
constexpr int kBreakpointImage = 118;
constexpr int kDisabledBreakpointImage = 120;
constexpr int kTabWidth = 4;
constexpr int kCodeNavigatorWidth = 200;

QIcon kindImage(TObjectTypeWj kind)
{
    return ProgramImages::objectImage(GetObjectDefImageIndex(kind, oswjNormal));
}

bool isTextKind(TObjectTypeWj kind)
{
    switch (kind) {
    case wjFunction:
    case wjJava_Source:
    case wjPackage_Header:
    case wjPackage_Body:
    case wjProcedure:
    case wjType_Header:
    case wjType_Body:
        return true;
    default:
        return false;
    }
}

// Kinds whose first tab shows the kind's own picture.
bool hasOwnTabImage(TObjectTypeWj kind)
{
    return isTextKind(kind) || kind == wjMaterialized_View || kind == wjTrigger || kind == wjType;
}

} // namespace

TFrmProcWindow::TFrmProcWindow(const QString &caption)
    : TFrmMDIChildWithScript(caption, cftNone, true, TWindowSession::Main)
    , m_synMemo1(new SyntaxEditor)
    , m_synMemo2(new SyntaxEditor)
    , OraSQLSrc(OraSession1, this)
    , m_worker(OraSQLSrc)
{
    setObjectName(QStringLiteral("FrmProcWindow"));
    m_synMemo1->setObjectName(QStringLiteral("SynMemo1"));
    m_synMemo2->setObjectName(QStringLiteral("SynMemo2"));
    createLayout();
    createStatusBar();
    SetCanAddDelComments(true);
    bindEditor(*m_synMemo1);
    bindEditor(*m_synMemo2);
    setBodyTabVisible(false);
    // A logon of its own must not outlast the main session's.
    connect(&DM->OraSessionMain, &OracleSession::afterDisconnect, this, [this] {
        if (!m_worker.isRunning())
            m_compileSession.logOff();
    });
    SetCanExecute(true);
}

TFrmProcWindow::~TFrmProcWindow() = default;

void TFrmProcWindow::createLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_errors1 = new UnitErrorsGrid;
    m_errors1->setObjectName(QStringLiteral("DBGridErr1"));
    m_errors2 = new UnitErrorsGrid;
    m_errors2->setObjectName(QStringLiteral("DBGridErr2"));
    m_navigator1 = new CodeNavigatorPanel(*this, *m_synMemo1, QString());
    m_navigator2 = new CodeNavigatorPanel(*this, *m_synMemo2, QStringLiteral("2"));
    m_tabSheet1 = createEditorPage(*m_synMemo1, *m_errors1, *m_navigator1, SplitterCN);
    m_tabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    SplitterCN->setObjectName(QStringLiteral("SplitterCN"));
    m_tabSheet2 = createEditorPage(*m_synMemo2, *m_errors2, *m_navigator2, SplitterCN2);
    SplitterCN2->setObjectName(QStringLiteral("SplitterCN2"));
    m_tabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    m_pageControl->addTab(m_tabSheet1, QString());
    m_pageControl->addTab(m_tabSheet2, QString());
    layout->addWidget(m_pageControl, 1);
    connect(m_pageControl, &QTabWidget::currentChanged, this, &TFrmProcWindow::tabChanged);
    connect(m_errors1, &UnitErrorsGrid::jumpRequested, this, [this] { JumpToError(1); });
    connect(m_errors2, &UnitErrorsGrid::jumpRequested, this, [this] { JumpToError(2); });

    m_tabMenu = new QMenu(this);
    m_tabMenu->setObjectName(QStringLiteral("PM_PCTabs"));
    QAction *refresh = m_tabMenu->addAction(QStringLiteral("Refresh Source Code from DB"));
    refresh->setObjectName(QStringLiteral("mRefreshSourceCode1"));
    connect(refresh, &QAction::triggered, this, [this] {
        if (UserQ(QStringLiteral("Do you really want to reload source code from the database?")))
            RefreshSourceCode();
    });
    QAction *debug = m_tabMenu->addAction(QStringLiteral("Add debug information"));
    debug->setObjectName(QStringLiteral("mAdddebuginformation1"));
    connect(debug, &QAction::triggered, this, &TFrmProcWindow::mAdddebuginformation1Click);
    m_pageControl->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pageControl->tabBar(), &QWidget::customContextMenuRequested, this, &TFrmProcWindow::showTabMenu);
}

QWidget *TFrmProcWindow::createEditorPage(SyntaxEditor &editor, UnitErrorsGrid &errors, CodeNavigatorPanel &navigator,
                                          QSplitter *&navigatorSplitter)
{
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    navigatorSplitter = new QSplitter(Qt::Horizontal, page);
    navigatorSplitter->addWidget(&navigator);
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(&editor);
    splitter->addWidget(&errors);
    splitter->setStretchFactor(0, 1);
    navigatorSplitter->addWidget(splitter);
    navigatorSplitter->setStretchFactor(1, 1);
    navigatorSplitter->setSizes({kCodeNavigatorWidth, 4 * kCodeNavigatorWidth});
    pageLayout->addWidget(navigatorSplitter);
    bindCodeNavigator(navigator);
    return page;
}

void TFrmProcWindow::createStatusBar()
{
    StatusBarSQLWindow = CreateWindowStatusBar();
    m_caretPanel = AddStatusPanel(*StatusBarSQLWindow, 220);
    AddStatusPanel(*StatusBarSQLWindow, 50);
    m_statusPanel = AddStatusPanel(*StatusBarSQLWindow, 50, 1);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
}

void TFrmProcWindow::bindEditor(SyntaxEditor &editor)
{
    InitSynMemoEvents(editor, true);
    editor.setTabWidth(kTabWidth);
    editor.setAutoIndent(true);
    editor.setMarginLineNumbers(0, true);
    editor.setMarginWidth(0, QStringLiteral("00000"));
    editor.showLineStates();
    editor.markerDefine(ProgramImages::objectImage(kBreakpointImage).pixmap(14, 14), SyntaxEditor::kBreakpointMarker);
    editor.setLineMarkImage(SyntaxEditor::LineMark::InactiveBreakpointLine,
                            ProgramImages::objectImage(kDisabledBreakpointImage).pixmap(14, 14));
    // A test window's run may disable a breakpoint of this unit.
    connect(&GlobBreakPointEvents::get(), &GlobBreakPointEvents::changed, &editor, [this, &editor] { paintBreakpoints(editor); });
    connect(&editor, &QsciScintilla::textChanged, this, [this, &editor] { editorTextChanged(editor); });
    connect(&editor, &QsciScintilla::cursorPositionChanged, this, [this, &editor] {
        if (!editor.isBulkEditing())
            updateCaretInfo();
    });
    connect(&editor, &QsciScintilla::marginClicked, this,
            [this, &editor](int margin, int line, Qt::KeyboardModifiers) { gutterClicked(editor, margin, line); });
    // Breakpoints belong to lines, not to the text: they stay on their lines as lines come and go.
    connect(&editor, &QsciScintilla::linesChanged, this, [this, &editor] { paintBreakpoints(editor); });
}

SyntaxEditor &TFrmProcWindow::editorOfTab(int tab) const
{
    return tab == 2 ? *m_synMemo2 : *m_synMemo1;
}

bool TFrmProcWindow::bodyTabVisible() const
{
    return m_pageControl->isTabVisible(1);
}

void TFrmProcWindow::setBodyTabVisible(bool visible)
{
    m_pageControl->setTabVisible(1, visible);
}

SyntaxEditor *TFrmProcWindow::activeEditor() const
{
    return m_pageControl->currentIndex() == 1 ? m_synMemo2 : m_synMemo1;
}

SyntaxEditor *TFrmProcWindow::scriptEditor(int part) const
{
    return part == 0 ? m_synMemo1 : part == 1 ? m_synMemo2 : nullptr;
}

void TFrmProcWindow::showEditor(const SyntaxEditor &editor)
{
    if (&editor == m_synMemo2)
        setBodyTabVisible(true);
    m_pageControl->setCurrentIndex(&editor == m_synMemo2 ? 1 : 0);
}

QsciScintilla *TFrmProcWindow::GetActiveSynMemo() const
{
    return activeEditor();
}

QString TFrmProcWindow::statusText() const
{
    return m_statusPanel->text();
}

void TFrmProcWindow::editorTextChanged(SyntaxEditor &editor)
{
    SetNeedSave(true);
    SetNeedCompile(true);
    editor.setErrorLine(-1);
    // A restored window's or a template's body brings the body tab.
    if (&editor == m_synMemo2 && !bodyTabVisible() && editor.length() > 0)
        setBodyTabVisible(true);
}

void TFrmProcWindow::tabChanged()
{
    completion().hideDropDown();
    if (m_pageControl->currentIndex() == 1 && m_navigator2->model().tree().isEmpty() && !m_navigator2->isHidden())
        m_navigator2->RefreshCodeNavigator(true);
    updateCaretInfo();
    activeEditor()->setFocus();
    if (FrmMain)
        FrmMain->ChildStateChanged(this);
}

void TFrmProcWindow::showTabMenu(const QPoint &position)
{
    QTabBar &tabs = *m_pageControl->tabBar();
    const int tab = tabs.tabAt(position);
    if (tab < 0)
        return;
    m_pageControl->setCurrentIndex(tab);
    const bool known = m_unit.FObjectType != wjUnknown;
    for (QAction *action : m_tabMenu->actions())
        action->setVisible(known);
    if (known)
        m_tabMenu->popup(tabs.mapToGlobal(position));
}

void TFrmProcWindow::updateCaretInfo()
{
    const QString info = GetUsefulTextInfo(*activeEditor());
    if (m_caretPanel->text() != info)
        m_caretPanel->setText(info);
}

void TFrmProcWindow::showEvent(QShowEvent *event)
{
    TFrmMDIChildWithScript::showEvent(event);
    updateCaretInfo();
    activeEditor()->setFocus();
}

void TFrmProcWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        ExplainPlans::get().NewExplainPlanWndFromSynMemo(*activeEditor(), m_unit.FObjectOwner);
        event->accept();
        return;
    }
    TFrmMDIChildWithScript::keyPressEvent(event);
}

void TFrmProcWindow::LoadPreferences()
{
    TFrmMDIChildWithScript::LoadPreferences();
    for (UnitErrorsGrid *grid : {m_errors1, m_errors2})
        LoadGridPreferences(*grid, Preferences());
    for (const int tab : {1, 2})
        LoadTreeViewPreferences(codeNavigator(tab).TVCodeNavigator(), Preferences());
}

void TFrmProcWindow::SetStatusBarStatus(const QString &msg)
{
    if (m_statusPanel->text() == msg)
        return;
    TFrmMDIChildWithScript::SetStatusBarStatus(msg);
    m_statusPanel->setText(msg);
    m_statusPanel->repaint();
}

void TFrmProcWindow::AddComment()
{
    if (activeEditor()->isReadOnly())
        ShowError(QStringLiteral("You can not change the content in read-only mode."));
    TFrmMDIChildWithScript::AddComment();
}

void TFrmProcWindow::DelComment()
{
    if (activeEditor()->isReadOnly())
        ShowError(QStringLiteral("You can not change the content in read-only mode."));
    TFrmMDIChildWithScript::DelComment();
}

void TFrmProcWindow::ShowLoading()
{
    m_synMemo1->setText(QStringLiteral("Loading..."));
    m_pageControl->setTabIcon(0, ProgramImages::objectImage(kLoadingImage));
}

void TFrmProcWindow::Init()
{
    InitCaptionInfo();
    m_unit.FObjectOwner = DeleteKavichki(m_unit.FObjectOwner);
    m_unit.FObjectName = DeleteKavichki(m_unit.FObjectName);
    showCodeNavigators(HasCodeNavigatorKind(m_unit.FObjectType));
    CheckForJavaSource();
    GetSourceCodeFromDB(m_sourceCode1, m_sourceCode2);
    m_synMemo2->setText(m_sourceCode2);
    m_synMemo1->setText(m_sourceCode1);
    for (SyntaxEditor *editor : {m_synMemo1, m_synMemo2}) {
        editor->resetLineStates();
        editor->setModified(false);
        paintBreakpoints(*editor);
    }
    ShowError12();
    m_synMemo1->setReadOnly(m_unit.bReadOnly);
    m_synMemo2->setReadOnly(m_unit.bReadOnly);
    SetNeedSave(false);
    SetNeedCompile(false);
    applyCodeNavigatorSort(ReadCodeNavigatorSort());
    RefreshNotFullCompile(false);
}

void TFrmProcWindow::InitCaptionInfo()
{
    m_pageControl->setTabText(0, m_unit.FObjectName);
    m_pageControl->setTabText(1, m_unit.FObjectName);
    m_unit.FObjectTypeStr = m_unit.FObjectTypeStr.toUpper();
    const TObjectTypeWj kind = m_unit.FObjectType;
    if (kind == wjPackage || kind == wjType) {
        const bool package = kind == wjPackage;
        m_unit.FObjectTypeStr = package ? QStringLiteral("PACKAGE") : QStringLiteral("TYPE");
        m_type2Str = package ? QStringLiteral("PACKAGE BODY") : QStringLiteral("TYPE BODY");
        setBodyTabVisible(true);
        m_pageControl->setTabIcon(0, kindImage(package ? wjPackage_Header : wjType_Header));
        m_pageControl->setTabIcon(1, kindImage(package ? wjPackage_Body : wjType_Body));
    } else {
        m_type2Str.clear();
    }
    if (hasOwnTabImage(kind))
        m_pageControl->setTabIcon(0, kindImage(kind));
}

bool TFrmProcWindow::ExistSecondScript() const
{
    const QString body = m_synMemo2->text();
    return bodyTabVisible() && std::any_of(body.cbegin(), body.cend(), [](QChar c) { return !c.isSpace(); });
}

void TFrmProcWindow::CheckForJavaSource()
{
    const bool java = m_unit.FObjectType == wjJava_Class || m_unit.FObjectType == wjJava_Source;
    const SyntaxLanguage language = java ? SyntaxLanguage::Java : SyntaxLanguage::Plsql;
    if (m_synMemo1->syntaxLanguage() != language)
        m_synMemo1->setSyntaxLanguage(language, java ? nullptr : DM->SyntAnalyzerPLSQL);
}

void TFrmProcWindow::GetSourceCodeFromDB(QString &Source1, QString &Source2)
{
    Source1.clear();
    Source2.clear();
    const ProgramUnitIdentity &unit = m_unit;
    if (unit.FObjectName.isEmpty())
        return;
    if (isTextKind(unit.FObjectType)) {
        Source1 = GetObjectScriptText(unit.FObjectTypeStr.toUpper(), unit.FObjectOwner, unit.FObjectName,
                                      unit.FObjectDBLink);
    } else if (unit.FObjectType == wjPackage || unit.FObjectType == wjType) {
        WordResolver::of(*DM).GetDblObjScriptText(GetObjectTypeAsTextUpper(unit.FObjectType),
                                                  GetObjectTypeAsTextUpper(GetWjObjectBody(unit.FObjectType)),
                                                  unit.FObjectOwner, unit.FObjectName, unit.FObjectDBLink, Source1,
                                                  Source2);
    } else if (unit.FObjectType == wjTrigger) {
        const bool otherOwner = unit.FObjectOwner != DM->User;
        OracleQuery &query = DM->OraQuery1;
        const QueryForOneCall call(query, nullptr,
                                   DM->TS.GetText(otherOwner ? QStringLiteral("GetTriggerText")
                                                             : QStringLiteral("GetTriggerTextUser")));
        SetQueryParams(query.command(), otherOwner ? QStringList{QStringLiteral("o"), QStringLiteral("n")} : QStringList{QStringLiteral("n")},
                       otherOwner ? QVariantList{unit.FObjectOwner, unit.FObjectName} : QVariantList{unit.FObjectName});
        TOraDataSetHelper::OpenSafe(query);
        const auto text = [&query](const char *field) {
            return query.value(query.fieldByName(QString::fromLatin1(field)).index()).toString();
        };
        Source1 = query.isEmpty() ? TriggerSourceText({}, {}, {}, {})
                                  : TriggerSourceText(otherOwner ? unit.FObjectOwner : QString(), text("DESCRIPTION"),
                                                      text("WHEN_CLAUSE"), text("TRIGGER_BODY"));
    }
}

void TFrmProcWindow::LocateRequest(const ProgramUnitRequest &request)
{
    const bool bodyShown = bodyTabVisible() && m_synMemo2->length() > 0;
    const auto show = [this](int tab, int offset) {
        m_pageControl->setCurrentIndex(tab - 1);
        PlaceCaretCentered(editorOfTab(tab), offset);
    };
    if (!request.member.isEmpty()) {
        const int inBody = bodyShown ? UnitMemberOffset(m_synMemo2->text(), request.member, false) : -1;
        if (inBody >= 0) {
            show(2, inBody);
        } else if (const int inSpecification = UnitMemberOffset(m_synMemo1->text(), request.member, true);
                   inSpecification >= 0) {
            show(1, inSpecification);
        }
    } else if (request.fullObject && (request.requestedType == wjPackage_Body || request.requestedType == wjType_Body)
               && bodyShown) {
        m_pageControl->setCurrentIndex(1);
    }
    if (request.line != -1) {
        SyntaxEditor &editor = *activeEditor();
        editor.setCursorPosition(std::max(request.line - 1, 0), 0);
        PlaceCaretCentered(editor, editor.caretOffset());
    }
    SyntaxEditor &editor = *activeEditor();
    if (editor.isVisible() && editor.isEnabled())
        editor.setFocus();
}

void TFrmProcWindow::RefreshSourceCode()
{
    SyntaxEditor &editor = *activeEditor();
    const int topLine = editor.firstVisibleLine();
    Init();
    editor.setFirstVisibleLine(topLine);
}

QString TFrmProcWindow::breakpointTypeText(const SyntaxEditor &editor) const
{
    return &editor == m_synMemo2 ? m_type2Str : m_unit.FObjectTypeStr;
}

void TFrmProcWindow::gutterClicked(SyntaxEditor &editor, int margin, int line)
{
    constexpr unsigned syncMarkers
        = (1u << ScriptEditorEvents::kSyncCreateMarker) | (1u << ScriptEditorEvents::kSyncRemoveMarker);
    if (margin != SyntaxEditor::kSymbolMargin || (editor.markersAtLine(line) & syncMarkers))
        return;
    if (FindGlobBreakPoint(breakpointTypeText(editor), m_unit.FObjectOwner, m_unit.FObjectName, line)
        || IsCodeLine(line, editor))
        ToggleBreakpoint(editor, line);
}

void TFrmProcWindow::ToggleBreakpoint(SyntaxEditor &editor, int line)
{
    ToggleGlobBreakPoint(breakpointTypeText(editor), m_unit.FObjectOwner, m_unit.FObjectName, line);
    paintBreakpoints(editor);
}

void TFrmProcWindow::paintBreakpoints(SyntaxEditor &editor)
{
    editor.markerDeleteAll(SyntaxEditor::kBreakpointMarker);
    editor.clearLineMarks();
    const QString type = breakpointTypeText(editor);
    for (const int line : GlobBreakPointLines(type, m_unit.FObjectOwner, m_unit.FObjectName))
        editor.setBreakpoint(line + 1, true);
    for (const int line : DisabledGlobBreakPointLines(type, m_unit.FObjectOwner, m_unit.FObjectName)) {
        editor.setBreakpoint(line + 1, false);
        editor.setLineMark(line, SyntaxEditor::LineMark::InactiveBreakpointLine);
    }
}
