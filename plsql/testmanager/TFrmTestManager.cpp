/*
 * Edits a test project, a tree of folders and tests, and runs its tests one after another on the
 * window's own session. m_project holds the data: storeElement and storeVariables write edits into
 * it, and showElement refills the fields for m_current. Both store methods write to m_current, so
 * the grid's rows must be stored before m_current changes. A run goes from startRun to
 * runNextTest, which starts one worker through logOnForTest or executeTest; its completion records
 * the result and calls runNextTest again until m_runQueue is empty.
 */
#include "plsql/testmanager/TFrmTestManager.h"

#include "core/errors/Error.h"
#include "core/files/SettingsDir.h"
#include "core/images/ProgramImages.h"
#include "core/messages/Messages.h"
#include "core/preferences/ViewPreferences.h"
#include "core/services/ProgramUnitServices.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsStore.h"
#include "platform/oracle/sql/SqlCommand.h"
#include "platform/tasks/AsyncTask.h"
#include "plsql/testmanager/TestProjectFiles.h"
#include "plsql/testmanager/TestRun.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/files/OpenFileWj.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Serves as both the section and the key in the ini file, so reading and writing have to pass it
// twice.
const QString kLatestSection = QStringLiteral("LatestTestProject");
// Each tree item carries its element's ID under this role. Items and elements are matched by ID
// alone, so no item holds a pointer into m_project that a delete or a reload could leave behind.
constexpr int kElementIdRole = Qt::UserRole;
// The values are the column indexes 0, 1 and 2, so their order has to match the header labels in
// createVariables.
enum VariableColumn { VarNameColumn, InputValueColumn, OutputValueColumn };

QString testManagerIniFile()
{
    return QDir(GetProgramSettingsDir()).filePath(QStringLiteral("TestManager.ini"));
}

// The layout makes the caption and the body children of the new panel, so the caller only has to
// place the panel.
QWidget *captionedPanel(const QString &caption, QWidget *body)
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *title = new QLabel(caption);
    title->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(title);
    layout->addWidget(body, 1);
    return panel;
}

} // namespace

// OpenLatestTestProject has to come last, because it fills the tree and the detail fields made by
// the calls before it. LoadGridPreferences likewise needs the variables grid that createDetails
// makes.
TFrmTestManager::TFrmTestManager()
    : TFrmMDIChild(QStringLiteral("Test Manager"), cftNone, true, TWindowSession::Own)
{
    setObjectName(QStringLiteral("FrmTestManager"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createToolbar());
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(createTreePanel());
    splitter->addWidget(createDetails());
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 600});
    layout->addWidget(splitter, 1);
    LoadGridPreferences(*DBGridTestVariables, Preferences());
    OpenLatestTestProject();
}

// m_testTask is set only while a test task is under way, since the completion releases it, so
// closing an idle window breaks nothing.
TFrmTestManager::~TFrmTestManager()
{
    // The worker ends at its next call once broken; its task waits for it.
    if (m_testTask)
        OraSession1->breakExec();
    // Done in the body, so the wait for the worker is over before the window's members and base
    // class are destroyed.
    m_testTask.reset();
}

QWidget *TFrmTestManager::createToolbar()
{
    auto *toolbar = new QToolBar;
    toolbar->setObjectName(QStringLiteral("ToolBarTestManager"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // An empty hint makes the caption the tool tip as well. The handler's type is left open
    // because some of the connected methods return bool and others nothing.
    const auto addTool = [this, toolbar](const char *name, const QString &caption, const QString &hint, auto handler) {
        QAction *tool = toolbar->addAction(caption);
        tool->setObjectName(QLatin1String(name));
        tool->setToolTip(hint.isEmpty() ? caption : hint);
        connect(tool, &QAction::triggered, this, handler);
        return tool;
    };
    auto *addMenu = new QMenu(this);
    PMTestProject = new QMenu(this);
    PMTestProject->setObjectName(QStringLiteral("PMTestProject"));
    // Both menus get the same three entries, one menu for the Add button and one for the tree's
    // context menu. Delete goes into the context menu only, since the toolbar has its own button
    // for it.
    for (QMenu *menu : {addMenu, PMTestProject}) {
        connect(menu->addAction(QStringLiteral("Add Test")), &QAction::triggered, this, &TFrmTestManager::AddTestToTree);
        connect(menu->addAction(QStringLiteral("Add Folder")), &QAction::triggered, this, &TFrmTestManager::AddFolderToTree);
        connect(menu->addAction(QStringLiteral("Add Subfolder")), &QAction::triggered, this, &TFrmTestManager::AddSubFolderToTree);
    }
    PMTestProject->addSeparator();
    connect(PMTestProject->addAction(QStringLiteral("Delete")), &QAction::triggered, this, &TFrmTestManager::DeleteFromTree);
    QAction *add = addTool("tbAdd", QStringLiteral("Add"), QStringLiteral("Add ..."), &TFrmTestManager::AddTestToTree);
    add->setMenu(addMenu);
    addTool("tbDelete", QStringLiteral("Delete"), {}, &TFrmTestManager::DeleteFromTree);
    toolbar->addSeparator();
    addTool("tbNewTestProject", QStringLiteral("New Test Project"), {}, &TFrmTestManager::tbNewTestProjectClick);
    addTool("tbOpenTestProject", QStringLiteral("Open Test Project"), {}, &TFrmTestManager::tbOpenTestProjectClick);
    addTool("tbSaveTestProject", QStringLiteral("Save Test Project"), {}, &TFrmTestManager::tbSaveTestProjectClick);
    addTool("tbSaveAsTestProject", QStringLiteral("Save As Test Project"), QStringLiteral("Save Test Project As ..."),
            &TFrmTestManager::tbSaveAsTestProjectClick);
    toolbar->addSeparator();
    // setRunning looks up this tool and the next by their object names, so a name changed here has
    // to be changed there too, or action() throws when a run starts.
    addTool("SBRunTestProjects", QStringLiteral("Run Test Project"), {}, &TFrmTestManager::SBRunTestProjectsClick);
    addTool("SBRunTest", QStringLiteral("Run Test"), {}, &TFrmTestManager::SBRunTestClick);
    return toolbar;
}

QWidget *TFrmTestManager::createTreePanel()
{
    DBGridTestProject = new QTreeWidget;
    DBGridTestProject->setObjectName(QStringLiteral("DBGridTestProject"));
    DBGridTestProject->setHeaderHidden(true);
    DBGridTestProject->setColumnCount(1);
    DBGridTestProject->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridTestProject->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridTestProject, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PMTestProject->exec(DBGridTestProject->viewport()->mapToGlobal(pos)); });
    connect(DBGridTestProject, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The item is null when the tree loses its current item; m_current then stays as it is.
        if (!item)
            return;
        // Must come before m_current changes: the grid still shows the old element's rows, and
        // storeVariables writes them to whatever element m_current names. In the other order,
        // moving from test 5 to test 8 would give test 8 the variables of test 5.
        storeVariables();
        m_current = item->data(0, kElementIdRole).toLongLong();
        showElement();
    });
    return captionedPanel(QStringLiteral("  Test Project"), DBGridTestProject);
}

QWidget *TFrmTestManager::createDetails()
{
    auto *details = new QWidget;
    auto *layout = new QVBoxLayout(details);
    auto *top = new QGridLayout;
    LabelTestName = new QLabel(QStringLiteral("Test name"));
    LabelTestName->setObjectName(QStringLiteral("LabelTestName"));
    ETestName = new QLineEdit;
    ETestName->setObjectName(QStringLiteral("ETestName"));
    ETestName->setMaxLength(500);
    EDescription = new QPlainTextEdit;
    EDescription->setObjectName(QStringLiteral("EDescription"));
    EDescription->setMaximumHeight(60);
    top->addWidget(LabelTestName, 0, 0);
    top->addWidget(ETestName, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Description")), 1, 0, Qt::AlignTop);
    top->addWidget(EDescription, 1, 1);
    layout->addLayout(top);

    // Holds the fields that only a test has; showElement hides it, together with the result panel,
    // for a folder.
    PanelTest = new QWidget;
    PanelTest->setObjectName(QStringLiteral("PanelTest"));
    auto *test = new QGridLayout(PanelTest);
    test->setContentsMargins(0, 0, 0, 0);
    ETestScript = new QLineEdit;
    ETestScript->setObjectName(QStringLiteral("ETestScript"));
    ETestScript->setMaxLength(1000);
    auto *scriptRow = new QHBoxLayout;
    scriptRow->addWidget(ETestScript, 1);
    auto *ellipsis = new QToolButton;
    ellipsis->setText(QStringLiteral("..."));
    scriptRow->addWidget(ellipsis);
    auto *open = new QPushButton(QStringLiteral("open"));
    open->setObjectName(QStringLiteral("bOpenTestFile"));
    connect(open, &QPushButton::clicked, this, [this] { OpenFileWj(ETestScript->text()); });
    auto *create = new QPushButton(QStringLiteral("create"));
    create->setObjectName(QStringLiteral("bCreateTest"));
    connect(create, &QPushButton::clicked, this, [] { ProgramUnits::get().NewTestWndFromObj(QString()); });
    scriptRow->addWidget(open);
    scriptRow->addWidget(create);
    test->addWidget(new QLabel(QStringLiteral("Test script")), 0, 0);
    test->addLayout(scriptRow, 0, 1);
    CBEnabled = new QCheckBox(QStringLiteral("Enabled"));
    CBEnabled->setObjectName(QStringLiteral("CBEnabled"));
    CBNewSession = new QCheckBox(QStringLiteral("New Session"));
    CBNewSession->setObjectName(QStringLiteral("CBNewSession"));
    SEPerformance = new QSpinBox;
    SEPerformance->setObjectName(QStringLiteral("SEPerformance"));
    SEPerformance->setRange(0, 1'000'000);
    auto *flags = new QHBoxLayout;
    flags->addWidget(CBEnabled);
    flags->addWidget(CBNewSession);
    flags->addSpacing(16);
    flags->addWidget(new QLabel(QStringLiteral("Performance")));
    flags->addWidget(SEPerformance);
    flags->addWidget(new QLabel(QStringLiteral("seconds")));
    flags->addStretch(1);
    test->addLayout(flags, 1, 1);
    test->addWidget(new QLabel(QStringLiteral("Variables")), 2, 0, Qt::AlignTop);
    test->addWidget(createVariables(), 2, 1);

    MemoTestResult = new QPlainTextEdit;
    MemoTestResult->setObjectName(QStringLiteral("MemoTestResult"));
    MemoTestResult->setReadOnly(true);
    PanelTestResult = captionedPanel(QStringLiteral("  Test Result"), MemoTestResult);
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(PanelTest);
    split->addWidget(PanelTestResult);
    layout->addWidget(split, 1);

    // textEdited reports only the user's typing, but textChanged, toggled and valueChanged also
    // fire when code sets a value. For those, storeElement relies on m_showing to ignore the
    // changes made by showElement.
    connect(ETestName, &QLineEdit::textEdited, this, &TFrmTestManager::storeElement);
    connect(EDescription, &QPlainTextEdit::textChanged, this, &TFrmTestManager::storeElement);
    connect(ETestScript, &QLineEdit::textEdited, this, &TFrmTestManager::storeElement);
    connect(CBEnabled, &QCheckBox::toggled, this, &TFrmTestManager::storeElement);
    connect(CBNewSession, &QCheckBox::toggled, this, &TFrmTestManager::storeElement);
    connect(SEPerformance, &QSpinBox::valueChanged, this, &TFrmTestManager::storeElement);
    return details;
}

QWidget *TFrmTestManager::createVariables()
{
    DBGridTestVariables = new QTableWidget(0, 3);
    DBGridTestVariables->setObjectName(QStringLiteral("DBGridTestVariables"));
    DBGridTestVariables->setHorizontalHeaderLabels(
        {QStringLiteral("Variable name"), QStringLiteral("Input value"), QStringLiteral("Required value (for out variables)")});
    DBGridTestVariables->horizontalHeader()->setStretchLastSection(true);
    DBGridTestVariables->setColumnWidth(VarNameColumn, 140);
    DBGridTestVariables->setColumnWidth(InputValueColumn, 180);
    DBGridTestVariables->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridTestVariables, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Scan Variables")), &QAction::triggered, this, &TFrmTestManager::ScanTestScriptVariables);
        menu.exec(DBGridTestVariables->viewport()->mapToGlobal(pos));
    });
    // A click on the indicator title scans too.
    if (auto *corner = DBGridTestVariables->findChild<QAbstractButton *>())
        connect(corner, &QAbstractButton::clicked, this, &TFrmTestManager::ScanTestScriptVariables);
    // Each changed cell rewrites the current test's whole variable list, which is why code that
    // fills several cells blocks the table's signals meanwhile.
    connect(DBGridTestVariables, &QTableWidget::itemChanged, this, &TFrmTestManager::storeVariables);
    auto *add = new QToolButton;
    add->setObjectName(QStringLiteral("SBAddTestVariable"));
    add->setText(QStringLiteral("+"));
    connect(add, &QToolButton::clicked, this, [this] {
        const int row = DBGridTestVariables->rowCount();
        {
            // Without the block, setItem would report each new cell and storeVariables would run
            // on a half-built row. The inner scope ends the block before the cell is opened for
            // editing, because that edit has to be reported.
            const QSignalBlocker quiet(DBGridTestVariables);
            DBGridTestVariables->insertRow(row);
            for (int column : {VarNameColumn, InputValueColumn, OutputValueColumn})
                DBGridTestVariables->setItem(row, column, new QTableWidgetItem);
        }
        // Called directly because the block above kept itemChanged from doing it. The new variable
        // is stored with empty texts until the user edits it.
        storeVariables();
        DBGridTestVariables->setFocus();
        DBGridTestVariables->setCurrentCell(row, VarNameColumn);
        DBGridTestVariables->editItem(DBGridTestVariables->item(row, VarNameColumn));
    });
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("SBDelTestVariable"));
    remove->setText(QStringLiteral("-"));
    connect(remove, &QToolButton::clicked, this, [this] {
        if (DBGridTestVariables->currentRow() >= 0) {
            DBGridTestVariables->removeRow(DBGridTestVariables->currentRow());
            // Removing a row changes no remaining item, so itemChanged does not fire and the
            // shorter list has to be stored here.
            storeVariables();
        }
    });
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    auto *panel = new QWidget;
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(DBGridTestVariables, 1);
    row->addLayout(buttons);
    return panel;
}

QAction &TFrmTestManager::action(const char *name) const
{
    // Searches at any depth below the window, so it finds the toolbar's tools. It throws for an
    // unknown name, because the returned reference cannot say that nothing was found.
    auto *found = findChild<QAction *>(QLatin1String(name));
    if (!found)
        throw Error(QStringLiteral("No test manager action %1").arg(QLatin1String(name)));
    return *found;
}

// The tree

QTreeWidgetItem *TFrmTestManager::itemOf(qint64 id) const
{
    // Walks the whole tree, so a lookup takes longer as the tree grows. An ID without an item
    // gives null, which callers have to expect.
    for (QTreeWidgetItemIterator it(DBGridTestProject); *it; ++it) {
        if ((*it)->data(0, kElementIdRole).toLongLong() == id)
            return *it;
    }
    return nullptr;
}

void TFrmTestManager::rebuildTree()
{
    // Keeps clear and setCurrentItem from reaching the currentItemChanged handler, which would
    // store the grid's old rows under whatever element m_current names by then.
    const QSignalBlocker quiet(DBGridTestProject);
    DBGridTestProject->clear();
    // A folder has to come before its contents in this order, because itemOf finds only items
    // already made. With folder 1 and test 2 inside it, item 1 exists when test 2 looks for its
    // parent; the other way round test 2 would land at the top level.
    for (qint64 id : m_project.treeOrder()) {
        const TestElement &e = *m_project.element(id);
        QTreeWidgetItem *parent = e.ParentID != 0 ? itemOf(e.ParentID) : nullptr;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(DBGridTestProject);
        item->setData(0, kElementIdRole, id);
        refreshItem(id);
    }
    DBGridTestProject->expandAll();
    // The selection survives as long as its element does; otherwise the first element in tree
    // order is taken, and an empty project leaves m_current empty.
    if (!m_current || !m_project.element(*m_current))
        m_current = m_project.treeOrder().empty() ? std::nullopt : std::optional<qint64>(m_project.treeOrder().front());
    if (m_current)
        DBGridTestProject->setCurrentItem(itemOf(*m_current));
    // Called directly, because the handler that normally shows a newly selected item is blocked
    // here.
    showElement();
}

void TFrmTestManager::refreshItem(qint64 id)
{
    const TestElement *e = m_project.element(id);
    QTreeWidgetItem *item = itemOf(id);
    // A missing element or item is passed over, so callers can loop over elements without checking
    // first.
    if (!e || !item)
        return;
    item->setText(0, e->TestName);
    item->setIcon(0, ProgramImages::objectImage(e->ImgInd));
}

void TFrmTestManager::selectElement(qint64 id)
{
    // Signals are not blocked here, so a change of item runs the currentItemChanged handler, which
    // stores the old rows and shows the new element. Selecting the item that is already current
    // sends no signal and refills nothing.
    if (QTreeWidgetItem *item = itemOf(id))
        DBGridTestProject->setCurrentItem(item);
}

void TFrmTestManager::showElement()
{
    const TestElement *e = m_current ? m_project.element(*m_current) : nullptr;
    // Set while the fields are filled, because setPlainText, setChecked and setValue send the same
    // signals as a user's edit. Without it storeElement would run halfway through and write fields
    // still showing the previous element into the new one.
    m_showing = true;
    ETestName->setText(e ? e->TestName : QString());
    EDescription->setPlainText(e ? e->Description : QString());
    const bool test = e && e->isTest();
    LabelTestName->setText(test ? QStringLiteral("Test name") : QStringLiteral("Folder name"));
    PanelTest->setVisible(test);
    PanelTestResult->setVisible(test);
    // For a folder, or with no element, this and the fields below get empty, unchecked or zero
    // values, so nothing of the last test stays in them.
    ETestScript->setText(test ? e->TestScript : QString());
    CBEnabled->setChecked(test && e->Enabled);
    CBNewSession->setChecked(test && e->NewSession);
    SEPerformance->setValue(test ? e->Performance : 0);
    MemoTestResult->setPlainText(test ? e->TestResult : QString());
    fillVariables();
    m_showing = false;
}

void TFrmTestManager::storeElement()
{
    if (m_showing || !m_current || !m_project.element(*m_current))
        return;
    // A copy is changed and handed to update, so whatever the form does not edit, such as the ID,
    // the parent and the test result, keeps its value. For a folder only the name and description
    // are taken over, as its script fields are hidden.
    TestElement e = *m_project.element(*m_current);
    e.TestName = ETestName->text();
    e.Description = EDescription->toPlainText();
    if (e.isTest()) {
        e.TestScript = ETestScript->text();
        e.Enabled = CBEnabled->isChecked();
        e.NewSession = CBNewSession->isChecked();
        e.Performance = SEPerformance->value();
    }
    m_project.update(e);
    // The tree shows the element's name, so each key typed into ETestName appears there at once.
    refreshItem(e.ID);
}

void TFrmTestManager::fillVariables()
{
    // Each setItem would otherwise report a change, and storeVariables could replace the stored
    // list with the rows filled so far.
    const QSignalBlocker quiet(DBGridTestVariables);
    DBGridTestVariables->setRowCount(0);
    if (!m_current)
        return;
    for (const TestVariable &v : m_project.variablesOf(*m_current)) {
        const int row = DBGridTestVariables->rowCount();
        DBGridTestVariables->insertRow(row);
        DBGridTestVariables->setItem(row, VarNameColumn, new QTableWidgetItem(v.VarName));
        DBGridTestVariables->setItem(row, InputValueColumn, new QTableWidgetItem(v.InputValue));
        DBGridTestVariables->setItem(row, OutputValueColumn, new QTableWidgetItem(v.OutputValue));
    }
}

void TFrmTestManager::storeVariables()
{
    const TestElement *e = m_current ? m_project.element(*m_current) : nullptr;
    // Nothing is stored while showElement fills the form, nor for a folder, for which the grid is
    // hidden.
    if (m_showing || !e || !e->isTest())
        return;
    const auto cell = [this](int row, int column) {
        const QTableWidgetItem *item = DBGridTestVariables->item(row, column);
        // A cell that has no item reads as empty text.
        return item ? item->text() : QString();
    };
    // The grid's rows, in their order, replace the stored list as a whole. A removed row therefore
    // disappears from the project, and a row with an empty name is kept.
    std::vector<TestVariable> variables;
    for (int row = 0; row < DBGridTestVariables->rowCount(); ++row)
        variables.push_back({e->ID, cell(row, VarNameColumn), false, cell(row, InputValueColumn), cell(row, OutputValueColumn)});
    m_project.setVariablesOf(e->ID, variables);
}

// Adding and deleting

void TFrmTestManager::added(qint64 id)
{
    // Saves the grid for the element that was current until now. Only then does the new element
    // become current, and rebuildTree selects and shows it.
    storeVariables();
    m_current = id;
    rebuildTree();
}

void TFrmTestManager::AddTestToTree()
{
    added(m_project.AddTestToTree(m_current));
}

void TFrmTestManager::AddFolderToTree()
{
    added(m_project.AddFolderToTree());
}

void TFrmTestManager::AddSubFolderToTree()
{
    added(m_project.AddSubFolderToTree(m_current));
}

void TFrmTestManager::DeleteFromTree()
{
    const TestElement *e = m_current ? m_project.element(*m_current) : nullptr;
    if (!e)
        return;
    if (!UserQ(e->isTest() ? QStringLiteral("Delete test?") : QStringLiteral("Delete folder with tests?")))
        return;
    m_project.DeleteFromTree(e->ID);
    // With m_current empty, rebuildTree selects the first element that is left, if there is one.
    m_current.reset();
    rebuildTree();
}

// Projects and their files

void TFrmTestManager::tbNewTestProjectClick()
{
    if (!UserQ(QStringLiteral("Create new Test Project?")))
        return;
    m_project.NewTestProject();
    // Without a file name the next save goes to the Save As dialog instead of overwriting the
    // previous project's file.
    ProjectFileName.clear();
    m_current.reset();
    rebuildTree();
}

void TFrmTestManager::tbOpenTestProjectClick()
{
    SharedFileDialog &dialog = DM_Dlg->OpenDialog1;
    // The dialog object is shared through DM_Dlg, so settings left from another use are cleared
    // before it opens.
    dialog.FileName.clear();
    dialog.DefaultExt.clear();
    dialog.Filter.clear();
    if (!dialog.Execute(this))
        return;
    ProjectFileName = dialog.FileName;
    LoadProject(ProjectFileName);
}

void TFrmTestManager::LoadProject(const QString &fileName)
{
    try {
        TestProjectFiles::LoadProject(m_project, fileName);
    } catch (const std::exception &error) {
        ShowError(QString::fromUtf8(error.what()));
    }
    // An ID from the old project may also occur in the new one. Emptying m_current makes
    // rebuildTree start at the first element, not at an unrelated one with the same number.
    m_current.reset();
    rebuildTree();
}

// False means that the user cancelled the Save As dialog; closeEvent then keeps the window open.
bool TFrmTestManager::tbSaveTestProjectClick()
{
    if (ProjectFileName.isEmpty())
        return tbSaveAsTestProjectClick();
    SaveProjectToFile();
    return true;
}

bool TFrmTestManager::tbSaveAsTestProjectClick()
{
    SharedFileDialog &dialog = DM_Dlg->SaveDialog1;
    dialog.Filter = QStringLiteral("tpg|*.tpg");
    dialog.DefaultExt = QStringLiteral("tpg");
    dialog.FileName = ProjectFileName;
    if (!dialog.Execute(this))
        return false;
    ProjectFileName = dialog.FileName;
    SaveProjectToFile();
    return true;
}

void TFrmTestManager::SaveProjectToFile()
{
    // The file is written from m_project, so the grid's rows have to be in it first.
    storeVariables();
    try {
        TestProjectFiles::SaveProjectToFile(m_project, ProjectFileName);
    } catch (const std::exception &error) {
        ShowError(QString::fromUtf8(error.what()));
    }
    for (const TestElement &e : m_project.elements())
        refreshItem(e.ID);
    showElement();
}

void TFrmTestManager::OpenLatestTestProject()
{
    try {
        // The present ProjectFileName is passed as the default, so an ini file without the entry
        // leaves the name as it is.
        if (QFileInfo::exists(testManagerIniFile()))
            ProjectFileName = IniFile::load(testManagerIniFile()).value(kLatestSection, kLatestSection, ProjectFileName);
        if (!ProjectFileName.isEmpty() && QFileInfo::exists(ProjectFileName)) {
            TestProjectFiles::LoadProject(m_project, ProjectFileName);
            rebuildTree();
            return;
        }
    } catch (const std::exception &error) {
        ShowErrorMsg(QString::fromUtf8(error.what()));
    }
    // Reached when no file name is known, the file no longer exists or reading it failed, so the
    // window still gets a project to work on.
    m_project.NewTestProject();
    rebuildTree();
}

void TFrmTestManager::SaveLatestTestProject() const
{
    // An unnamed project leaves the stored entry alone, so the next window still looks for the
    // project remembered before.
    if (ProjectFileName.isEmpty())
        return;
    // The file is loaded before the entry is set, so its other entries are written back with it.
    IniFile ini = IniFile::load(testManagerIniFile());
    ini.setValue(kLatestSection, kLatestSection, ProjectFileName);
    ini.save(testManagerIniFile());
}

void TFrmTestManager::closeEvent(QCloseEvent *event)
{
    // Brings the grid's rows into the project before isChanged is asked, so that they count as
    // changes.
    storeVariables();
    if (m_project.isChanged()) {
        const int answer = UserQ_Confirm(QStringLiteral("Save changes?"));
        // Cancel keeps the window open, and so does Yes followed by a cancelled Save As dialog. No
        // closes without saving.
        if (answer == mrCancel || (answer == mrYes && !tbSaveTestProjectClick())) {
            event->ignore();
            return;
        }
    }
    // Failing to remember the file name is reported, but the window closes all the same.
    try {
        SaveLatestTestProject();
    } catch (const std::exception &error) {
        ShowErrorMsg(QString::fromUtf8(error.what()));
    }
    TFrmMDIChild::closeEvent(event);
}

// Variables and runs

void TFrmTestManager::ScanTestScriptVariables()
{
    const TestElement *e = m_current ? m_project.element(*m_current) : nullptr;
    if (!e || !e->isTest())
        return;
    SqlCommand script;
    try {
        script.setSql(TestRun::GetTestSQL(e->TestScript));
    } catch (const std::exception &error) {
        ShowError(QString::fromUtf8(error.what()));
    }
    // The merge below starts from the project's list, so the values in the grid have to be stored
    // there first.
    storeVariables();
    std::vector<TestVariable> kept;
    const std::vector<TestVariable> current = m_project.variablesOf(e->ID);
    // Names are compared without regard to case, so a row named empno matches a script parameter
    // EMPNO.
    const auto named = [](const auto &list, const QString &name, auto nameOf) {
        return std::find_if(list.cbegin(), list.cend(), [&](const auto &x) { return nameOf(x).compare(name, Qt::CaseInsensitive) == 0; });
    };
    const auto varName = [](const TestVariable &v) { return v.VarName; };
    const auto paramName = [](const BindValue &b) { return b.name; };
    // This pass keeps the rows whose name the script uses, with their values and order; the next
    // one appends an empty row for each parameter that has none. With rows a=1 and b=2 and a
    // script using B and C, the grid ends with b=2 and an empty C.
    for (const TestVariable &v : current) {
        if (named(script.params(), v.VarName, paramName) != script.params().cend())
            kept.push_back(v);
    }
    for (const BindValue &param : script.params()) {
        // The search covers the rows added by this loop too, so a parameter listed twice gets one
        // row.
        if (named(kept, param.name, varName) == kept.cend())
            kept.push_back({e->ID, param.name, false, {}, {}});
    }
    m_project.setVariablesOf(e->ID, kept);
    fillVariables();
    if (DBGridTestVariables->rowCount() > 0)
        DBGridTestVariables->setCurrentCell(0, VarNameColumn);
}

bool TFrmTestManager::prepareRun()
{
    CheckMainSessionConn_Abort();
    // A test takes its variables from m_project and not from the grid, so they are stored before
    // the run. A false result from the permission check then ends the command before the queue or
    // the status is touched.
    storeVariables();
    return CheckExecSQLTestWndPermission();
}

void TFrmTestManager::SBRunTestClick()
{
    if (isRunning() || !prepareRun())
        return;
    const TestElement *e = m_current ? m_project.element(*m_current) : nullptr;
    if (!e || !e->isTest())
        ShowError(QStringLiteral("Please select test"));
    if (e->TestScript.isEmpty()) {
        ETestScript->setFocus();
        ShowError(QStringLiteral("Please select test file"));
    }
    // With oneRun true the test runs even when it is disabled, because runNextTest looks at
    // Enabled only in a project run.
    startRun({e->ID}, true);
}

void TFrmTestManager::SBRunTestProjectsClick()
{
    if (isRunning() || !prepareRun())
        return;
    // Done before the first test starts, and the loop below redraws the tree items from the
    // project, so they do not keep showing the last run.
    m_project.ClearResult();
    for (const TestElement &e : m_project.elements())
        refreshItem(e.ID);
    std::deque<qint64> tests;
    // The queue gets the tests in tree order and leaves folders out. It holds IDs instead of
    // pointers, because elements can be deleted while the run goes on. Disabled tests are queued
    // too and are dealt with in runNextTest.
    for (qint64 id : m_project.treeOrder()) {
        if (m_project.element(id)->isTest())
            tests.push_back(id);
    }
    startRun(std::move(tests), false);
}

void TFrmTestManager::BreakSQL()
{
    // Emptied before the break, so that when the broken test ends, its completion finds no further
    // test and closes the run. The break alone would just move the run on to the next test.
    m_runQueue.clear();
    OraSession1->breakExec();
}

void TFrmTestManager::setRunning(bool running)
{
    // Both commands are switched together, because a single test and a project run share the same
    // queue and session.
    for (const char *name : {"SBRunTest", "SBRunTestProjects"})
        action(name).setEnabled(!running);
    SetExecutonStatus(running ? etExecuting : etNoExecute);
    SetCanBreak(running);
    if (running)
        startExecutionClock();
    else
        stopExecutionClock();
}

void TFrmTestManager::startRun(std::deque<qint64> tests, bool oneRun)
{
    m_runQueue = std::move(tests);
    m_oneRun = oneRun;
    // Lasts for the whole run and not for one test: it is released when runNextTest finds the
    // queue empty.
    m_sessionRun.emplace(OraSession1, windowTitle());
    // Must come before runNextTest, which may end the run at once: for a project without tests it
    // calls setRunning(false) before it returns, and the window would otherwise be left in the
    // running state.
    setRunning(true);
    runNextTest();
}

void TFrmTestManager::runNextTest()
{
    // At most one test is started per call, and its completion calls this method again. With tests
    // 5, 7 and 9 queued and 7 disabled, the first call starts 5, the second skips 7 and starts 9,
    // and the third finds the queue empty and ends the run.
    while (!m_runQueue.empty()) {
        const qint64 testId = m_runQueue.front();
        m_runQueue.pop_front();
        const TestElement *test = m_project.element(testId);
        if (!test)
            continue; // deleted meanwhile
        // Makes the test current, so that the result box written below belongs to it.
        selectElement(testId);
        // A disabled test is skipped only in a project run and only when its script file exists;
        // with the file missing it goes on to executeTest.
        if (!m_oneRun && !test->Enabled && QFileInfo::exists(test->TestScript)) {
            MemoTestResult->setPlainText(test->TestResult);
            continue;
        }
        // Stands in the box only and is not stored in the project; showElement replaces it once
        // the test has ended.
        MemoTestResult->setPlainText(QStringLiteral("Executing..."));
        // A logon is made when the test asks for a new session or the window's session is not
        // connected yet. Otherwise the test continues on the session the previous one used. A test
        // whose file is missing causes no logon.
        if (QFileInfo::exists(test->TestScript) && (test->NewSession || !OraSession1->isConnected()))
            logOnForTest(testId);
        else
            executeTest(testId);
        return;
    }
    // The session's run is released before the commands are enabled again, so a new run starts
    // from a clear state.
    m_sessionRun.reset();
    setRunning(false);
}

void TFrmTestManager::logOnForTest(qint64 testId)
{
    // The logon on a worker; the session's after-connect work (queued to this thread by the logon) is
    // done before the test's own worker starts.
    CopySessionParams(DM->OraSessionMain, *OraSession1);
    OracleSession *session = OraSession1;
    startTestTask([session](AsyncTask &) {
        // Closing first gives the test a new database session, without package state or
        // uncommitted work from the test before it.
        session->disconnect();
        session->connect();
    },
                  [this, testId](const AsyncTask::Outcome &outcome) {
                      if (!outcome.failed()) {
                          executeTest(testId);
                          return;
                      }
                      // A failed logon is recorded as this test's result and the run goes on with
                      // the next test. If the test was deleted during the logon, there is nothing
                      // to record.
                      if (const TestElement *test = m_project.element(testId))
                          testEnded(testId, TestRun::Failure(test->TestName, outcome.errorMessage));
                      runNextTest();
                  });
}

void TFrmTestManager::executeTest(qint64 testId)
{
    const TestElement *element = m_project.element(testId);
    // Checked again because the test may have been deleted while the logon ran. The run must still
    // go on, or it would stay in the running state.
    if (!element) {
        runNextTest();
        return;
    }
    // The test and its variables are copied before the worker starts, so edits made during the run
    // change m_project without touching what the worker reads.
    const TestElement test = *element;
    const std::vector<TestVariable> variables = m_project.variablesOf(testId);
    // Written by the worker and read in the completion once the worker has ended; both functions
    // share it, so it outlives either of them.
    auto outcome = std::make_shared<TestOutcome>();
    OracleSession *session = OraSession1;
    startTestTask([session, test, variables, outcome](AsyncTask &) { *outcome = TestRun::RunTest(*session, test, variables); },
                  [this, testId, outcome](const AsyncTask::Outcome &) {
                      testEnded(testId, *outcome);
                      runNextTest();
                  });
}

void TFrmTestManager::startTestTask(AsyncTask::Body body, AsyncTask::Completion completion)
{
    m_testTask = std::make_unique<AsyncTask>();
    m_testTask->start(std::move(body), [this, completion = std::move(completion)](const AsyncTask::Outcome &outcome) {
        // The pointer must be empty before completion runs, because completion may start the next
        // test and assign m_testTask. That assignment would otherwise destroy this task inside its
        // own callback. deleteLater puts the deletion off until control is back in the event loop.
        m_testTask.release()->deleteLater(); // this is its completion
        completion(outcome);
    });
}

void TFrmTestManager::testEnded(qint64 testId, const TestOutcome &outcome)
{
    // A test deleted during its run has no element to take the result, so the outcome is dropped.
    if (!m_project.element(testId))
        return;
    // The rows as they are now (they may have been edited during the run), with one for each variable
    // the script used that had none.
    std::vector<TestVariable> variables = m_project.variablesOf(testId);
    // Names are compared without regard to case against a list that grows with each addition, so X
    // and x among the undefined variables give one new row.
    for (const QString &name : outcome.undefinedVariables) {
        if (std::none_of(variables.cbegin(), variables.cend(),
                         [&name](const TestVariable &v) { return v.VarName.compare(name, Qt::CaseInsensitive) == 0; }))
            variables.push_back({testId, name, false, {}, {}});
    }
    m_project.setVariablesOf(testId, variables);
    m_project.recordResult(testId, outcome.passed, outcome.text);
    // Refreshes the test's item and then each folder above it. For test 7 in folder 3, items 7 and
    // 3 are refreshed, and the walk ends when no element has the next parent ID. The check below
    // stops it at an element that names itself as parent.
    for (qint64 id = testId; const TestElement *e = m_project.element(id); id = e->ParentID) {
        refreshItem(id);
        if (e->ParentID == id)
            break;
    }
    // Shows the current element, which is another one if the user moved on during the run. For the
    // tested element this brings in the result and any rows just added.
    showElement();
}

void ShowTestManager()
{
    // Each call makes another window, and no pointer to it is kept here.
    auto *window = new TFrmTestManager;
    window->ShowInMainWindow();
}
