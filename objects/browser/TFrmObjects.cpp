/*
 * Shows the database's objects as a tree of folders that load on demand, under an owner chooser
 * and a search box. Expanding a folder, F5, an owner change or a call from other code leads to
 * RefreshNodeRecords, which fills fixed folders at once and sends the rest to a worker on the main
 * session, or to a queue while that session is busy. Results return to the GUI thread, enter the
 * model in batches and end in finishLoad. Node ids and load generations tell a late result whether
 * its folder still wants it, and a counter of running loads decides when the selection is
 * restored.
 */
#include "objects/browser/TFrmObjects.h"

#include "core/files/BookkeepingFiles.h"
#include "core/images/ProgramImages.h"
#include "core/messages/Messages.h"
#include "core/objects/ObjectKinds.h"
#include "core/preferences/TDM_Pref.h"
#include "core/preferences/ViewPreferences.h"
#include "core/services/ObjectServices.h"
#include "core/settings/IniFile.h"
#include "core/settings/PreferenceFiles.h"
#include "core/settings/SettingsStore.h"
#include "core/texts/BuiltInTexts.h"
#include "core/texts/TextsStore.h"
#include "objects/browser/BrowserCommands.h"
#include "objects/browser/FolderLoadRunner.h"
#include "objects/browser/ObjectBrowserMenu.h"
#include "objects/browser/ObjectDropMenu.h"
#include "objects/browser/ObjectSearchBox.h"
#include "objects/browser/TFrmFilterUsers.h"
#include "objects/browser/TreeSearch.h"
#include "objects/menu/MenuOperationForObjectType.h"
#include "objects/operations/ObjectEditorKinds.h"
#include "platform/oracle/session/SessionRuns.h"
#include "platform/tasks/WorkerThreads.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/datamodules/TUseDBAViews.h"
#include "shell/mainwindow/MainWindowServices.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

TFrmObjects *FrmObjects = nullptr;

namespace {

// Rows enter the tree in batches, one batch per pass of the event loop. Each batch is as large as what
// came before it, up to the largest: every pass lays out the whole expanded folder again, so a hundred
// thousand rows in equal small batches would spend most of their time on layouts.
constexpr int kFirstBatchRows = 2000;
// Must stay at or above kFirstBatchRows, because appendInBatches passes the two as the lower and
// upper bound of std::clamp.
constexpr int kLargestBatchRows = 8000;

// Copies the folder table of the preferences into plain rows, so that loaders can carry them to a
// worker without touching the table. Without the preferences module the result is empty and the
// tree has no folders.
QList<BrowserFolder> folderRows()
{
    QList<BrowserFolder> rows;
    if (!DM_Pref)
        return rows;
    MemTable &table = *DM_Pref->MT_Objects;
    // Field positions are looked up once, before the loop, and then serve for the whole table.
    const int id = table.fieldByName(QStringLiteral("ID")).index();
    const int name = table.fieldByName(QStringLiteral("Name")).index();
    const int original = table.fieldByName(QStringLiteral("OriginalName")).index();
    const int visible = table.fieldByName(QStringLiteral("Visible")).index();
    const int image = table.fieldByName(QStringLiteral("ImgInd")).index();
    const int where = table.fieldByName(QStringLiteral("Where")).index();
    const int orderBy = table.fieldByName(QStringLiteral("OrderBy")).index();
    for (int row = 0; row < table.recordCount(); ++row) {
        // A null image becomes -1, which keeps it apart from image 0.
        const QVariant imageValue = table.valueAt(row, image);
        rows.append({table.valueAt(row, id).toInt(), table.valueAt(row, name).toString(),
                     table.valueAt(row, original).toString(), table.valueAt(row, visible).toBool(),
                     imageValue.isNull() ? -1 : imageValue.toInt(), table.valueAt(row, where),
                     table.valueAt(row, orderBy).toString()});
    }
    return rows;
}

bool isConnected()
{
    // The data module can be absent, so it is tested before its session is asked. Code that goes
    // on to use DM->User relies on this check.
    return DM && DM->OraSessionMain.isConnected();
}

// Folders whose double click only toggles them.
bool togglesOnDoubleClick(TObjectTypeWj kind)
{
    switch (kind) {
    case wjClusters: case wjConstraints: case wjDatabase_Links: case wjDBMS_Scheduler: case wjJobs:
    case wjJob_Classes: case wjPrograms: case wjSchedules: case wjWindows: case wjWindows_Groups:
    case wjDBMS_Jobs: case wjDirectories: case wjFunctions: case wjIndexes: case wjJava_Classes:
    case wjJava_Sources: case wjLibraries: case wjMaterialized_Views: case wjPackages: case wjPackages_Headers:
    case wjPackages_Bodies: case wjProcedures: case wjProfiles: case wjQueue_Tables: case wjQueues:
    case wjRecent_Objects: case wjRecycle_Bin: case wjRoles: case wjSequences: case wjSynonyms: case wjTables:
    case wjTablespaces: case wjTriggers: case wjTypes: case wjType_Bodies: case wjUsers: case wjViews: return true;
    default: return false;
    }
}

// What "New" on a node creates: the item kind of an editor or program unit, or unknown.
TObjectTypeWj newObjectKind(TObjectTypeWj kind, bool &programUnit)
{
    programUnit = false;
    // A folder stands for the kind of its children, an item for its own kind. "New" on a folder of
    // tables and on one table therefore reach the same case below.
    const TObjectTypeWj item = GetWjObjectChildrens(kind) != wjUnknown ? GetWjObjectChildrens(kind) : kind;
    switch (item) {
    case wjFunction: case wjJava_Source: case wjPackage: case wjProcedure: case wjTrigger: case wjType:
    case wjType_Body: programUnit = true; return item;
    case wjPackage_Header:
    // Headers and bodies can be created from their own folders alone. On a single header or body
    // the answer is wjUnknown, and the caller then ignores programUnit.
    case wjPackage_Body: programUnit = true; return kind == wjPackages_Headers || kind == wjPackages_Bodies ? item : wjUnknown;
    case wjDBMS_Job: return kind == wjDBMS_Jobs ? item : wjUnknown;
    // The logs' folder names no item kind of its own: its items are logs all the same.
    case wjMaterialized_Views_Logs: return wjMaterialized_View_Log;
    case wjDatabase_Link: case wjChain: case wjJob: case wjJob_Class: case wjProgram: case wjSchedule: case wjWindow:
    case wjWindows_Group: case wjDirectory: case wjLibrary: case wjMaterialized_View: case wjMaterialized_View_Log:
    case wjProfile: case wjQueue_Table: case wjQueue: case wjRole: case wjSequence: case wjSynonym: case wjTable:
    case wjUser: case wjView: return item;
    default: return wjUnknown;
    }
}

// Lets other parts of the program reach the panel's widgets and actions through an interface
// instead of the form class. It keeps a plain reference, so it must not outlive the form; the
// form's destructor uninstalls it first.
class BrowserPanel : public ObjectBrowserPanelServices
{
public:
    explicit BrowserPanel(TFrmObjects &form) : m_form(form) {}
    QString searchText() override { return m_form.ESearch->text(); }
    void setSearchText(const QString &text) override { m_form.ESearch->setText(text); }
    void selectFirstUserWhenNone() override
    {
        // Moving the index from -1 to 0 emits currentIndexChanged, so this also runs
        // CBUsersListChange and reloads the open folders.
        if (m_form.CBUsersList->currentIndex() < 0 && m_form.CBUsersList->count() > 0)
            m_form.CBUsersList->setCurrentIndex(0);
    }
    QString selectedUser() override { return m_form.CBUsersList->currentText(); }
    void LoadPreferences() override { m_form.LoadPreferences(); }
    void RefreshUserList() override { m_form.UpdateUsersListCB(); }
    bool isObjectDrag(const QMimeData &mime) override { return mime.hasFormat(kObjectNodesMimeType); }
    QList<ResolvedObject> draggedObjects(const QMimeData &mime) override { return m_form.draggedObjects(mime); }
    void DragDropOnMainForm() override { m_form.DragDropOnMainForm(); }
    void popupDropMenu(QsciScintilla &editor, const QPoint &globalPos) override
    {
        m_form.dropMenu().popup(editor, globalPos);
    }

private:
    TFrmObjects &m_form;
};

// Forwards requests to refresh or extend the tree, such as those after an object was changed
// elsewhere. The same lifetime rule holds as for BrowserPanel: the form installs it last and
// removes it first.
class BrowserEntryPoints : public ObjectBrowserServices
{
public:
    explicit BrowserEntryPoints(TFrmObjects &form) : m_form(form) {}
    void RefreshObjectType(TObjectTypeWj type) override { m_form.RefreshObjectType(type); }
    bool RefreshObjectState(TObjectTypeWj type, const QString &owner, const QString &name, bool invalid) override
    {
        return m_form.RefreshObjectState(type, owner, name, invalid);
    }
    void AddIntoRecentObjects(TObjectTypeWj type, const QString &owner, const QString &name) override
    {
        m_form.AddIntoRecentObjects(type, owner, name);
    }
    void DrawObjectsTree() override { m_form.DrawObjectsTree(); }

private:
    TFrmObjects &m_form;
};

// The caption of a folder whose load waits for a run on the main session.
const QString kBusySuffix = QStringLiteral(" (busy)");

} // namespace

// One running load of a node: what it reads and what the tree looked like when it started.
struct TFrmObjects::PendingLoad
{
    // The node is kept by id and not by pointer, since the tree can be cleared or the parent
    // folder reloaded while the query runs.
    quint64 nodeId = 0;
    // A copy of the node's loadGeneration at the start. When the node has moved on to a higher
    // number, a newer load has replaced this one and its result is dropped.
    quint64 generation = 0;
    LoadTarget target;
    FolderLoad load;
    // Both this and the scroll position are taken before the old children are removed, and
    // finishLoad puts them back.
    bool wasExpanded = false;
    int scrollPosition = 0;
};

// Builds the widgets, connects them, restores the saved state and draws the folders. The order
// matters near the end: the global pointer and the two service objects are set last, when calls
// from outside find a complete form.
TFrmObjects::TFrmObjects(TFrmFilterUsers &filterUsers, QWidget *parent)
    : QWidget(parent)
    , m_filterUsers(filterUsers)
{
    setObjectName(QStringLiteral("FrmObjects"));
    setWindowTitle(QStringLiteral("Objects"));

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelFindAndFilter"));
    CBUsersList = new QComboBox(panel);
    CBUsersList->setObjectName(QStringLiteral("CBUsersList"));
    CBUsersList->setMaxVisibleItems(25);
    // Keeps the box from growing with the longest user name in the list, so that the panel can
    // stay narrow.
    CBUsersList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_usersButton = new QToolButton(panel);
    m_usersButton->setText(QStringLiteral("..."));
    m_usersButton->setToolTip(QStringLiteral("Users Filter"));
    ESearch = new QLineEdit(panel);
    ESearch->setObjectName(QStringLiteral("ESearch"));
    ESearch->setPlaceholderText(QStringLiteral(" Search..."));
    m_searchBox = new ObjectSearchBox(*ESearch, [this] { ESearchSearch(); });
    // The menu gets a function and not a list, so the nodes are read from the selection when it
    // asks for them.
    m_dropMenu = new ObjectDropMenu(
        [this] {
            QList<TtnData> nodes;
            for (const ObjectNode *node : selectedNodes())
                nodes.append(node->data);
            return nodes;
        },
        this);

    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(2);
    auto *usersRow = new QHBoxLayout;
    usersRow->setSpacing(1);
    usersRow->addWidget(CBUsersList, 1);
    usersRow->addWidget(m_usersButton);
    panelLayout->addLayout(usersRow);
    panelLayout->addWidget(ESearch);

    TVObjects = new QTreeView(this);
    TVObjects->setObjectName(QStringLiteral("TVObjects"));
    TVObjects->setModel(&m_model);
    TVObjects->setHeaderHidden(true);
    // With equal heights the view measures one row and applies the result to the rest, which
    // matters for folders with many thousands of rows.
    TVObjects->setUniformRowHeights(true);
    TVObjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TVObjects->setDragEnabled(true);
    TVObjects->setDragDropMode(QAbstractItemView::DragOnly);
    // Double clicks are handled in treeDoubleClicked. If the view expanded nodes by itself as
    // well, the two toggles would cancel each other.
    TVObjects->setExpandsOnDoubleClick(false);
    TVObjects->setContextMenuPolicy(Qt::CustomContextMenu);
    TVObjects->installEventFilter(this);
    TVObjects->viewport()->installEventFilter(this);
    m_model.setIconSource([](int imageIndex) { return ProgramImages::objectImage(imageIndex); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(panel);
    layout->addWidget(TVObjects, 1);
    // The form filters its own events too, so F5 also works when the focus is in another child
    // that ignores the key and lets it climb to the form.
    installEventFilter(this);

    // Saving the Objects page of the preferences changes the folders.
    if (DM_Pref)
        connect(DM_Pref, &TDM_Pref::objectsSaved, this, &TFrmObjects::DrawObjectsTree);

    m_menu = new ObjectBrowserMenu(*this);
    connect(TVObjects, &QTreeView::customContextMenuRequested, this, &TFrmObjects::popupMenuAt);
    connect(TVObjects, &QTreeView::expanded, this, &TFrmObjects::nodeExpanding);
    // Loads that were queued behind another run on the main session start from here, so without
    // this connection they would keep their busy caption.
    SessionRuns::instance().onRunEnded(this, [this](const OracleSession *session) { launchQueuedLoads(session); });
    connect(TVObjects, &QTreeView::doubleClicked, this, [this] { treeDoubleClicked(); });
    connect(CBUsersList, &QComboBox::currentIndexChanged, this, [this] { CBUsersListChange(); });
    connect(m_usersButton, &QToolButton::clicked, this, [this] { CBUsersListEditButtons0Click(); });

    try {
        FListRecentObjects.LoadListRecentObjects(RecentObjects::GetIniFileListRecentObjects());
    } catch (const std::exception &) {
        // A damaged list starts empty and is written anew at the end of the run.
    }
    try {
        m_searchBox->loadChecks(IniFile::load(GetPropStorageFileName()), objectName());
    } catch (const std::exception &) {
        // An unreadable storage leaves the search box's defaults.
    }
    LoadPreferences();
    {
        // The change signal is already connected. The blocker keeps this first fill from running
        // CBUsersListChange before the folders are drawn.
        const QSignalBlocker blocker(CBUsersList);
        CBUsersList->addItems({kCurrentUserEntry, kAllUsersEntry});
        CBUsersList->setCurrentIndex(0);
    }
    DrawObjectsTree();

    FrmObjects = this;
    ObjectBrowserPanel::install(std::make_unique<BrowserPanel>(*this));
    ObjectBrowser::install(std::make_unique<BrowserEntryPoints>(*this));
}

TFrmObjects::~TFrmObjects()
{
    // The entry points go first, so that no outside call reaches the form through them during the
    // rest of the teardown.
    ObjectBrowser::install(nullptr);
    ObjectBrowserPanel::install(nullptr);
    FrmObjects = nullptr;
    for (QFutureWatcherBase *watcher : std::as_const(m_watchers)) {
        // Disconnecting comes before waiting, so that a finished load no longer calls completeLoad
        // on a form that is being destroyed. The wait then makes sure that no worker still uses
        // the session on behalf of this form.
        watcher->disconnect(this);
        watcher->waitForFinished();
    }
    BookkeepingFiles::write(QStringLiteral("The list of recent objects"), [this] {
        FListRecentObjects.SaveListRecentObjects(RecentObjects::GetIniFileListRecentObjects());
    });
    ChangePropStorage([this](IniFile &storage) { m_searchBox->saveChecks(storage, objectName()); });
}

QString TFrmObjects::CurrentUser() const
{
    const QString text = CBUsersList->currentText();
    // The fixed entry for the current user, or an empty box, stands for the login user, and
    // without a data module the result is empty. The entry for all users is not translated: it
    // comes back as its caption.
    return text == kCurrentUserEntry || text.isEmpty() ? (DM ? DM->User : QString()) : text;
}

// Takes a snapshot of what the loaders need from widgets, preferences and session. It must be
// called on the GUI thread; the copy can then travel to a worker, and later changes in the form do
// not affect a load that has started.
BrowserContext TFrmObjects::context() const
{
    const SettingsStore &settings = Preferences();
    BrowserContext c;
    c.user = isConnected() ? DM->User : QString();
    c.ownerChoice = CBUsersList->currentText();
    c.alwaysAddOwner = settings.boolean(QStringLiteral("CBAlwaysAddOwner"));
    c.showSecondaryTables = settings.boolean(QStringLiteral("CBShowSecondaryTablesInTablesList"));
    c.showNestedTables = settings.boolean(QStringLiteral("CBShowNestedTablesInTheTablesList"));
    c.oracleVersion = GetOracleVersion();
    c.dbaObjectsAvailable = UseDBAViews.GetDBA_Objects_available();
    c.dbaJobsAvailable = UseDBAViews.GetDBA_Jobs_available();
    c.folders = folderRows();
    return c;
}

FolderLoaders TFrmObjects::loaders() const
{
    return FolderLoaders(context(), [](const QString &name) { return BuiltInTexts().GetText(name); });
}

LoadTarget TFrmObjects::targetFor(const ObjectNode *node) const
{
    LoadTarget target;
    target.node = node->data;
    // A top-level folder hangs from the model's hidden root, which is no real parent, so
    // target.parent keeps its default there.
    if (node->parent && node->parent != m_model.root())
        target.parent = node->parent->data;
    // The climb starts at the node itself and stops at the nearest user. For a Tables folder below
    // the user HR, userNode becomes "HR"; outside a user's branch it stays empty.
    for (const ObjectNode *n = node; n && n != m_model.root(); n = n->parent) {
        if (n->data.ObjectType == wjUser) {
            target.userNode = n->data.ObjectName;
            break;
        }
    }
    return target;
}

void TFrmObjects::LoadPreferences()
{
    LoadTreeViewPreferences(*TVObjects, Preferences());
}

void TFrmObjects::DrawObjectsTree()
{
    // Loads still running for the old nodes are not cancelled. They later fail to find their node
    // by id, lower the running count and leave the new tree alone.
    m_model.clear();
    pNodeRecentObject = 0;
    QList<NodeSpec> specs;
    for (const BrowserFolder &row : folderRows()) {
        if (!row.visible)
            continue;
        NodeSpec spec;
        // An id below 1 marks a folder defined by the user: a row with id -3 gets wjUserDefined
        // and keeps -3 in IDUserDefined. A row with id 5 gets its kind from OriginalName and 0 as
        // IDUserDefined. Since the caption comes from Name, a renamed built-in folder keeps its
        // kind.
        spec.kind = row.id < 1 ? wjUserDefined : GetObjectTypeFromText(row.originalName);
        spec.data.IDUserDefined = row.id < 1 ? row.id : 0;
        spec.caption = row.name;
        spec.imageIndex = row.imageIndex;
        specs.append(spec);
    }
    m_model.appendChildren(m_model.root(), specs);
    for (const auto &child : m_model.root()->children) {
        if (child->data.ObjectType == wjRecent_Objects) {
            // Remembered so that AddIntoRecentObjects finds the folder without a walk. The value
            // stays 0 when that folder is hidden.
            pNodeRecentObject = child->id;
            break;
        }
    }
}

ObjectNode *TFrmObjects::AddTreeItem(const QString &caption, TObjectTypeWj ft, ObjectNode *parentNode,
                                     const TtnData *tnData, TObjectStateWj os, int imgInd)
{
    NodeSpec spec;
    if (tnData)
        spec.data.Assign(*tnData);
    spec.caption = caption;
    spec.kind = ft;
    spec.state = os;
    spec.imageIndex = imgInd;
    // Without a parent the node becomes a top-level one. In both cases it is placed after the
    // existing children.
    ObjectNode *parent = parentNode ? parentNode : m_model.root();
    return m_model.insertChild(parent, int(parent->children.size()), spec);
}

void TFrmObjects::nodeExpanding(const QModelIndex &index)
{
    ObjectNode *node = m_model.node(index);
    // The quiet flag is set while finishLoad restores the expansion. At that moment bRefreshed may
    // still be false, and without the flag the load would start itself again.
    if (node && !m_expandingQuietly && !node->data.bRefreshed)
        RefreshNodeRecords(node);
}

// Changes the expansion without triggering a load. The view emits its signal within setExpanded,
// so a flag held around that one call is enough.
void TFrmObjects::expandQuietly(ObjectNode *node, bool expand)
{
    m_expandingQuietly = true;
    TVObjects->setExpanded(m_model.indexOf(node), expand);
    m_expandingQuietly = false;
}

// Reloads one node. Children that need no database are added at once; otherwise a plan of
// statements is handed to startDatabaseLoad and the method returns before the rows arrive. The
// paths that end here call finishLoad themselves and leave m_runningLoads untouched, because it
// counts database loads alone.
void TFrmObjects::RefreshNodeRecords(ObjectNode *node)
{
    if (!node || node == m_model.root())
        return;
    auto pending = std::make_shared<PendingLoad>();
    pending->nodeId = node->id;
    // Raising the number makes results of earlier loads of this node stale, also those whose
    // batches are still being appended.
    pending->generation = ++node->loadGeneration;
    pending->wasExpanded = TVObjects->isExpanded(m_model.indexOf(node));
    pending->scrollPosition = TVObjects->verticalScrollBar()->value();
    pending->target = targetFor(node);
    // The old rows go before the new ones are known, so a folder whose load fails ends up empty
    // instead of showing outdated objects.
    m_model.removeChildren(node);

    const TObjectTypeWj kind = node->data.ObjectType;
    const FolderLoaders folderLoaders = loaders();
    if (!FolderLoaders::readsDatabase(kind)) {
        m_model.appendChildren(node, folderLoaders.fixedChildren(pending->target));
        finishLoad(*pending);
        return;
    }
    // Without a connection the folder ends as loaded and empty. Its bRefreshed flag is then set,
    // so a plain expand does not try again; F5, an owner change or a redraw of the tree does.
    if (!isConnected()) {
        finishLoad(*pending);
        return;
    }
    FolderLoad load;
    if (kind == wjRecent_Objects) {
        // An empty list is read from its file once more before giving up. If it is still empty
        // there is no statement to run, and the empty-load check below finishes the folder.
        if (FListRecentObjects.isEmpty())
            FListRecentObjects.LoadListRecentObjects(RecentObjects::GetIniFileListRecentObjects());
        if (!FListRecentObjects.isEmpty())
            load = FolderLoad::single(FListRecentObjects.statement());
    } else {
        load = folderLoaders.plan(pending->target);
        if (kind == wjUserDefined && load.isEmpty()) {
            const QList<BrowserFolder> rows = folderRows();
            // The message makes sense for a folder that still has its row in the preferences. If
            // the row is gone while the node is still shown, the folder just ends empty.
            const bool folderExists = std::any_of(rows.cbegin(), rows.cend(), [&](const BrowserFolder &row) {
                return row.id == node->data.IDUserDefined;
            });
            finishLoad(*pending);
            if (folderExists)
                ShowErrorMsg(QStringLiteral("Where clause for this user defined folder is empty."));
            return;
        }
    }
    if (load.isEmpty()) {
        finishLoad(*pending);
        return;
    }
    startDatabaseLoad(node, pending->target, std::move(load), pending);
}

void TFrmObjects::startDatabaseLoad(ObjectNode *node, const LoadTarget &, FolderLoad load,
                                    std::shared_ptr<PendingLoad> pending)
{
    pending->load = std::move(load);
    // Counted before the decision to queue, so a waiting load is a running one for
    // reselectAfterLoads. Each increment is matched by one decrement, in completeLoad or
    // appendInBatches.
    ++m_runningLoads;
    if (SessionRuns::instance().isRunning(&DM->OraSessionMain)) {
        // The caption is built from FolderName, so an old count is replaced: "Tables [12]" turns
        // into "Tables (busy)".
        node->data.Caption = node->data.FolderName + kBusySuffix;
        m_model.nodeChanged(node);
        m_queuedLoads.append(std::move(pending));
        return;
    }
    launchLoad(pending);
}

void TFrmObjects::launchQueuedLoads(const OracleSession *session)
{
    // The main session may already be busy with another run when this notice arrives. The queue is
    // then left as it is until the next run ends.
    if (session != &DM->OraSessionMain || SessionRuns::instance().isRunning(session))
        return;
    // The member is emptied before the loop, so a load queued meanwhile goes into a fresh list and
    // does not disturb the iteration.
    for (const std::shared_ptr<PendingLoad> &pending : std::exchange(m_queuedLoads, {})) {
        if (ObjectNode *node = m_model.findById(pending->nodeId)) {
            node->data.Caption = node->data.FolderName;
            m_model.nodeChanged(node);
        }
        // Launched even when the node is gone, because completeLoad is what brings the running
        // count down again.
        launchLoad(pending);
    }
}

void TFrmObjects::launchLoad(const std::shared_ptr<PendingLoad> &pending)
{
    auto *watcher = new QFutureWatcher<LoadOutcome>(this);
    m_watchers.append(watcher);
    // Connected before setFuture, so that a load that finishes at once is not missed. The lambda
    // runs on the GUI thread and its shared pointer keeps the pending load alive until the last
    // batch.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, pending] {
        m_watchers.removeOne(watcher);
        watcher->deleteLater();
        completeLoad(pending, watcher->result());
    });
    OracleSession *session = &DM->OraSessionMain;
    // Recent objects are named through the browser's own list, which lives on the GUI thread.
    const bool mapOnWorker = pending->target.node.ObjectType != wjRecent_Objects;
    // The captures are evaluated here, on the GUI thread. That is why loaders() may read widgets
    // and preferences, while the worker gets copies and touches nothing of the form except the
    // session.
    watcher->setFuture(runOnWorker([session, load = pending->load, target = pending->target, folderLoaders = loaders(),
                                          mapOnWorker] {
        LoadOutcome outcome{runFolderLoad(*session, load), {}};
        // After an error no nodes are built. The specs stay empty, and completeLoad takes the
        // message from the result.
        if (mapOnWorker && outcome.result.error.isEmpty()) {
            outcome.specs = folderLoaders.nodes(target, outcome.result);
            // Freed here rather than on the GUI thread, where a large folder's rows would stall it.
            outcome.result.results.clear();
        }
        return outcome;
    }));
}

void TFrmObjects::completeLoad(const std::shared_ptr<PendingLoad> &pending, LoadOutcome outcome)
{
    const FolderLoadResult &result = outcome.result;
    ObjectNode *node = m_model.findById(pending->nodeId);
    // The node was removed, or a newer load has taken over. The result is dropped, but the count
    // must still go down, or loadsFinished would not be emitted again.
    if (!node || node->loadGeneration != pending->generation) {
        if (--m_runningLoads == 0)
            reselectAfterLoads();
        return;
    }
    // usedFallback runs parallel to the steps of the plan. A step that had to use its fallback
    // shows that the DBA view could not be read, and the mark is kept in UseDBAViews, which
    // context() consults for later loads.
    for (int step = 0; step < result.usedFallback.size(); ++step) {
        if (!result.usedFallback.at(step))
            continue;
        if (pending->load.steps.at(step).rule == FolderFallback::DbaObjects)
            UseDBAViews.markUnavailable(DBAView::Objects);
        else if (pending->load.steps.at(step).rule == FolderFallback::DbaJobs)
            UseDBAViews.markUnavailable(DBAView::Jobs);
    }
    QList<NodeSpec> specs = std::move(outcome.specs);
    if (result.error.isEmpty() && node->data.ObjectType == wjRecent_Objects) {
        const FolderLoaders folderLoaders = loaders();
        specs = FListRecentObjects.nodes(result.results.value(0), [&](const QString &owner, const QString &name) {
            return folderLoaders.GePVirtualNodeObjName(owner, name);
        });
    }
    // With an error the list is empty, so this call finishes the folder at once. The message comes
    // afterwards, when the tree is already in its final state.
    appendInBatches(pending, std::move(specs), 0);
    if (!result.error.isEmpty())
        ShowErrorMsg(result.error);
}

// Adds one slice of the rows from position "from" and schedules the next through the event loop,
// so the window stays responsive between slices. The last slice finishes the folder and lowers the
// running count.
void TFrmObjects::appendInBatches(const std::shared_ptr<PendingLoad> &pending, QList<NodeSpec> specs, int from)
{
    ObjectNode *node = m_model.findById(pending->nodeId);
    // Checked again for each batch, because the user can refresh the folder or change the owner
    // between two passes. The remaining rows are then discarded.
    if (!node || node->loadGeneration != pending->generation) {
        if (--m_runningLoads == 0)
            reselectAfterLoads();
        return;
    }
    // The position doubles as the size of the next batch, within the limits. For 20000 rows the
    // batches are 2000, 2000, 4000, 8000 and 4000, the last one cut to what is left. An empty list
    // gives 0, and the code goes straight to finishLoad.
    const int count = std::min(std::clamp(from, kFirstBatchRows, kLargestBatchRows), int(specs.size()) - from);
    if (count > 0)
        m_model.appendChildren(node, specs.mid(from, count));
    if (from + count < specs.size()) {
        QTimer::singleShot(0, this, [this, pending, specs = std::move(specs), next = from + count]() mutable {
            appendInBatches(pending, std::move(specs), next);
        });
        return;
    }
    finishLoad(*pending);
    if (--m_runningLoads == 0)
        reselectAfterLoads();
}

// The common end of a load, whether it brought rows, nothing or an error. It restores the view,
// and from here on bRefreshed tells nodeExpanding that the folder needs no further load.
void TFrmObjects::finishLoad(const PendingLoad &pending)
{
    ObjectNode *node = m_model.findById(pending.nodeId);
    if (!node)
        return;
    const bool hasChildren = !node->children.empty();
    // A reload keeps the folder as it was shown: F5 or an editor's Apply never opens a collapsed one.
    expandQuietly(node, pending.wasExpanded);
    RefreshNodeCountLabel(node);
    // An empty folder is marked as having no children. Together with bRefreshed this is how
    // RefreshObjectType recognizes a folder that was loaded empty.
    m_model.setMayHaveChildren(node, hasChildren);
    node->data.bRefreshed = true;
    // Restored last, since a scroll bar limits its value to its current range and the removal of
    // the old rows may have shrunk that range.
    TVObjects->verticalScrollBar()->setValue(pending.scrollPosition);
}

// Writes the number of direct children behind the folder's name, as in "Tables [12]". If counts
// are switched off, or the kind shows none, it returns and leaves the caption as it is.
void TFrmObjects::RefreshNodeCountLabel(ObjectNode *node)
{
    if (!node || node == m_model.root())
        return;
    const SettingsStore &settings = Preferences();
    if (!settings.boolean(QStringLiteral("CBShowObjectsCountInTheTree"))
        || !CheckMenuItem_ShowCountInObjectsTree(node->data.ObjectType))
        return;
    const bool hasChildren = !node->children.empty();
    // An empty folder shows "[0]" when the second preference asks for it and its plain name
    // otherwise. Without a connection the plain name is used as well, because a zero would say
    // nothing about the database.
    const bool show = hasChildren || settings.boolean(QStringLiteral("CBShowObjectsCountInTheTreeShowZero"));
    node->data.Caption = show && isConnected() ? node->data.FolderName + QStringLiteral(" [")
                                                     + QString::number(node->children.size()) + QLatin1Char(']')
                                               : node->data.FolderName;
    m_model.nodeChanged(node);
}

// Returns the nodes in the order in which the model walks them, not in the order they were
// clicked. Callers that take the first one depend on this order.
QList<ObjectNode *> TFrmObjects::selectedNodes() const
{
    QModelIndexList indexes = TVObjects->selectionModel()->selectedIndexes();
    QList<ObjectNode *> nodes;
    m_model.forEach([&](ObjectNode *node) {
        if (TVObjects->selectionModel()->isSelected(m_model.indexOf(node)))
            nodes.append(node);
    });
    return nodes;
}

void TFrmObjects::OpenObjectFromNode(ObjectNode *node, bool bNew, bool bReadOnly)
{
    if (!node)
        return;
    const TtnData &d = node->data;
    if (bNew) {
        bool programUnit = false;
        // When nothing can be created from this kind, the method does not stop but goes on to open
        // the node as if bNew were false.
        const TObjectTypeWj kind = newObjectKind(d.ObjectType, programUnit);
        if (kind != wjUnknown) {
            if (programUnit)
                ObjectOps::get().OpenScriptEditor(kind, {}, {}, {}, {}, true, false, -1, false);
            else
                ObjectOps::get().OpenObjectEditor(kind, {}, {}, {}, true, false, {});
            return;
        }
    }
    switch (GetObjectEditorType(d.ObjectType)) {
    // Kinds without an editor are toggled instead, and the first node of the selection is the one
    // that changes.
    case 0: {
        const QList<ObjectNode *> selected = selectedNodes();
        if (!selected.isEmpty()) {
            const QModelIndex first = m_model.indexOf(selected.first());
            TVObjects->setExpanded(first, !TVObjects->isExpanded(first));
        }
        break;
    }
    case 1:
    case 2:
        ObjectOps::get().GlobOpenObjectEditor(d.ObjectType, d.ObjectOwner, d.ObjectName, d.ObjectDopInf,
                                              d.ObjectDBLink, bReadOnly);
        break;
    default: break;
    }
}

bool TFrmObjects::QueryObjectFromNode(ObjectNode *node, bool bReadOnly)
{
    if (!node)
        return false;
    const TtnData &d = node->data;
    return ObjectOps::get().QueryObject(d.ObjectType, d.ObjectOwner, d.ObjectName, bReadOnly, {}, d.ObjectDBLink);
}

void TFrmObjects::popupMenuAt(const QPoint &pos)
{
    // A right press on a node's expand button leaves the selection alone, so whatever was selected
    // before (often a folder a search or the keys stopped on) would own the menu.
    const QModelIndex pointed = TVObjects->indexAt(pos);
    // A press inside an existing selection keeps it, so the menu can act on several nodes. A press
    // elsewhere makes the pointed node the selected one.
    if (pointed.isValid() && !TVObjects->selectionModel()->isSelected(pointed))
        TVObjects->setCurrentIndex(pointed);
    m_menu->popup(TVObjects->viewport()->mapToGlobal(pos));
}

void TFrmObjects::treeDoubleClicked()
{
    const QList<ObjectNode *> selected = selectedNodes();
    if (selected.isEmpty())
        return;
    ObjectNode *node = selected.first();
    const TObjectTypeWj kind = node->data.ObjectType;
    if (kind == wjTable || kind == wjView || kind == wjMaterialized_View) {
        // The preference decides what a double click does on these three kinds: 1 queries the
        // data, 2 opens the object read-only, 3 queries read-only, and other values open the
        // object for editing.
        switch (Preferences().integer(QStringLiteral("CBObjectsDblClickForTablesAndViews"))) {
        case 1: QueryObjectFromNode(node, false); break;
        case 2: OpenObjectFromNode(node, false, true); break;
        case 3: QueryObjectFromNode(node, true); break;
        default: OpenObjectFromNode(node, false, false); break;
        }
    } else if (togglesOnDoubleClick(kind) || kind == wjUserDefined) {
        const QModelIndex index = m_model.indexOf(node);
        TVObjects->setExpanded(index, !TVObjects->isExpanded(index));
    } else {
        OpenObjectFromNode(node, false, false);
    }
}

// Serves the tree, its viewport and the form. F5 is taken from all three, the other keys from the
// tree alone.
bool TFrmObjects::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F5 && key->modifiers() == Qt::NoModifier) {
            refreshFromF5();
            // Reporting the key as handled stops it here. Otherwise an F5 the tree ignores would
            // climb to the form, pass this filter again and reload twice.
            return true;
        }
        if (watched == TVObjects)
            return treeKeyPress(key);
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true for keys it has handled, which keeps the tree view from applying its own meaning to
// them. False leaves the key to the view, so arrows and paging work as usual.
bool TFrmObjects::treeKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        // Handled before the selection is looked at, so the command is called even with nothing
        // selected. The argument is true for exactly Shift+Delete; further modifiers make it
        // false.
        m_menu->commands().DropCommand(event->modifiers() == Qt::ShiftModifier);
        return true;
    }
    const QList<ObjectNode *> selected = selectedNodes();
    if (selected.isEmpty())
        return false;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OpenObjectFromNode(selected.first(), false, false);
        return true;
    }
    if (event->key() == Qt::Key_Space) {
        const QModelIndex index = m_model.indexOf(selected.first());
        TVObjects->setExpanded(index, !TVObjects->isExpanded(index));
        return true;
    }
    if (event->matches(QKeySequence::Copy)) {
        QString text;
        // The captions are copied as shown, so a folder's count goes along. The final trim removes
        // the line break after the last one.
        for (const ObjectNode *node : selected)
            text += node->data.Caption + QLatin1Char('\n');
        QApplication::clipboard()->setText(text.trimmed());
        return true;
    }
    return false;
}

void TFrmObjects::refreshFromF5()
{
    const QList<ObjectNode *> selected = selectedNodes();
    if (selected.isEmpty())
        return;
    ObjectNode *node = selected.first();
    ObjectNode *parent = node->parent;
    // On an item, F5 reloads the folder it lies in: the item's kind shows no count while its
    // parent's does. Folders and nodes directly below the root are reloaded themselves. Reloading
    // the parent deletes the selected node, so the pointer must not be used afterwards.
    if (parent && parent != m_model.root() && !CheckMenuItem_ShowCountInObjectsTree(node->data.ObjectType)
        && CheckMenuItem_ShowCountInObjectsTree(parent->data.ObjectType))
        RefreshNodeRecords(parent);
    else
        RefreshNodeRecords(node);
}

// Updates the icons of the matching nodes in place, without a query. The result says whether the
// object is in the tree, and is true even if its state was already right.
bool TFrmObjects::RefreshObjectState(TObjectTypeWj ft, const QString &owner, const QString &name, bool errState)
{
    const QList<ObjectNode *> nodes = m_model.findObjects(ft, owner, name);
    for (ObjectNode *node : nodes) {
        TObjectStateWj &state = node->data.ObjectState;
        // The two branches switch between normal and invalid. A node in another state, or one that
        // already matches, is skipped and not redrawn.
        if (state == oswjNormal && errState)
            state = oswjInvalid;
        else if (state == oswjInvalid && !errState)
            state = oswjNormal;
        else
            continue;
        node->data.ImageIndex = GetObjectDefImageIndex(ft, state);
        m_model.nodeChanged(node);
    }
    return !nodes.isEmpty();
}

void TFrmObjects::RefreshObjectType(TObjectTypeWj ft)
{
    // A hidden browser does no queries here; its folders keep their rows.
    if (!isVisible())
        return;
    const QList<ObjectNode *> selected = selectedNodes();
    // Reloading deletes the nodes, so the selection is remembered as text and looked up again by
    // reselectAfterLoads.
    if (!selected.isEmpty())
        m_reselectCaption = selected.first()->data.Caption;
    // Only folders whose rows are shown reload: an open one of that kind, or one loaded empty (which now
    // may have a row). A folder never opened, or collapsed, stays as it is.
    m_model.forEach([&](ObjectNode *node) {
        const bool expanded = TVObjects->isExpanded(m_model.indexOf(node));
        if (!node->mayHaveChildren) {
            if (node->data.bRefreshed && GetWjObjectChildrens(node->data.ObjectType) == ft)
                RefreshNodeRecords(node);
        } else if (expanded && !node->children.empty() && node->children.front()->data.ObjectType == ft) {
            RefreshNodeRecords(node);
        }
    });
    // Nothing matched, or the reloads ended without the database. No completion will follow in
    // that case, so the selection and loadsFinished are dealt with here.
    if (m_runningLoads == 0)
        reselectAfterLoads();
}

// Runs when the last database load has ended. It selects the first node with the remembered
// caption, if there is one, and then emits loadsFinished, also after loads that had no selection
// to restore.
void TFrmObjects::reselectAfterLoads()
{
    if (!m_reselectCaption.isEmpty()) {
        // Taking the caption out clears it, so later loads do not move the selection back to this
        // node.
        const QString caption = std::exchange(m_reselectCaption, QString());
        ObjectNode *found = nullptr;
        m_model.forEach([&](ObjectNode *node) {
            if (!found && node->data.Caption == caption)
                found = node;
        });
        if (found)
            TVObjects->setCurrentIndex(m_model.indexOf(found));
    }
    Q_EMIT loadsFinished();
}

QList<ResolvedObject> TFrmObjects::draggedObjects(const QMimeData &mime) const
{
    QList<ResolvedObject> objects;
    for (const ObjectNode *node : m_model.draggedNodes(mime)) {
        ResolvedObject object;
        object.type = node->data.ObjectType;
        object.owner = node->data.ObjectOwner;
        object.name = node->data.ObjectName;
        object.dbLink = node->data.ObjectDBLink;
        objects.append(object);
    }
    return objects;
}

// Opens the selected nodes that can be opened. Folders and other kinds for which the check fails
// are skipped, so a mixed selection does no harm.
void TFrmObjects::DragDropOnMainForm()
{
    for (ObjectNode *node : selectedNodes()) {
        if (CheckMenuItem_Open(node->data.ObjectType))
            OpenObjectFromNode(node, false, false);
    }
}

void TFrmObjects::ESearchSearch()
{
    const QList<ObjectNode *> selected = selectedNodes();
    // The search starts from the first selected node. The view's expansion is passed in as a
    // function, so the search itself works on the model alone and can leave out rows under
    // collapsed folders.
    ObjectNode *found = FindNextVisibleNode(m_model, selected.isEmpty() ? nullptr : selected.first(), ESearch->text(),
                                            m_searchBox->caseSensitive(), [this](const ObjectNode *node) {
                                                return TVObjects->isExpanded(m_model.indexOf(node));
                                            });
    if (!found) {
        QApplication::beep();
        return;
    }
    const QModelIndex index = m_model.indexOf(found);
    // The hit replaces the selection and so becomes the starting point of the next search. Without
    // a hit the selection stays where it was.
    TVObjects->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    TVObjects->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

ObjectNode *TFrmObjects::SearchTreeNode(const QString &name) const
{
    ObjectNode *found = nullptr;
    m_model.forEach([&](ObjectNode *node) {
        // Compares FolderName and not the caption, so a count or the busy suffix does not prevent
        // a match. The first match wins, letter case is ignored, and the result is null when
        // nothing fits.
        if (!found && node->data.FolderName.compare(name, Qt::CaseInsensitive) == 0)
            found = node;
    });
    return found;
}

// Records the object in the list and, if the folder is open, mirrors the change in the tree by
// hand, which spares a reload through the database.
void TFrmObjects::AddIntoRecentObjects(TObjectTypeWj type, const QString &owner, const QString &name)
{
    const int maximum = Preferences().integer(QStringLiteral("SEMaximumRecentObjects"));
    FListRecentObjects.add(type, owner, name, maximum);
    ObjectNode *folder = m_model.findById(pNodeRecentObject);
    if (!folder) {
        m_model.forEach([&](ObjectNode *node) {
            if (!folder && node->data.ObjectType == wjRecent_Objects)
                folder = node;
        });
    }
    if (!folder || !TVObjects->isExpanded(m_model.indexOf(folder)))
        return;
    // An object that is already listed is taken out first, so that it moves to the top instead of
    // appearing twice.
    for (int i = 0; i < int(folder->children.size()); ++i) {
        const TtnData &d = folder->children[size_t(i)]->data;
        if (d.ObjectType == type && d.ObjectOwner == owner && d.ObjectName == name) {
            m_model.removeChild(folder, i);
            break;
        }
    }
    // Makes room for the new row. With a maximum of 10 and 10 rows, 10 < 11 holds and the oldest
    // row at the end goes. If a duplicate was removed above, 9 rows remain, 10 < 10 fails and
    // nothing more is removed.
    if (maximum < int(folder->children.size()) + 1)
        m_model.removeChild(folder, int(folder->children.size()) - 1);
    NodeSpec spec;
    spec.data.ObjectOwner = owner;
    spec.data.ObjectName = name;
    spec.kind = type;
    spec.caption = loaders().GePVirtualNodeObjName(owner, name);
    m_model.insertChild(folder, 0, spec);
    RefreshNodeCountLabel(folder);
}

// Rebuilds the list of owners and then reloads the tree for the chosen one. Offline, or when the
// query fails, the two fixed entries remain.
void TFrmObjects::UpdateUsersListCB()
{
    {
        // Clearing and filling would emit several index changes, and each would reload the open
        // folders. They are blocked, and one call after the block does the work, even if the
        // choice is the same as before.
        const QSignalBlocker blocker(CBUsersList);
        CBUsersList->hidePopup();
        CBUsersList->clear();
        CBUsersList->addItems({kCurrentUserEntry, kAllUsersEntry});
        if (isConnected() && DM_SPR) {
            // The filter has to be set before the query is opened. A query that is already open
            // keeps its filter and is just refreshed.
            if (!DM_SPR->QUsers.isActive())
                m_filterUsers.DoChangeUsersFilterForDataSet();
            try {
                if (DM_SPR->QUsers.isActive())
                    DM_SPR->QUsers.refresh();
                else
                    DM_SPR->QUsers.open();
                CBUsersList->addItems(DM_SPR->UsersListWithPublic().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
            } catch (const std::exception &error) {
                ShowErrorMsg(QString::fromLocal8Bit(error.what()));
            }
        }
        QStringList entries;
        for (int i = 0; i < CBUsersList->count(); ++i)
            entries.append(CBUsersList->itemText(i));
        // The filter chooses from the entries as they now stand in the box, so its answer can be
        // found again by text. An empty answer selects the first entry, the current user.
        const QString preselected = m_filterUsers.filter().chooseDefault(entries);
        CBUsersList->setCurrentIndex(preselected.isEmpty() ? 0 : int(entries.indexOf(preselected)));
    }
    CBUsersListChange();
}

// Makes the tree follow the chosen owner. Open folders and those without children reload now;
// collapsed ones are reset and load when they are next expanded.
void TFrmObjects::CBUsersListChange()
{
    m_model.forEach([&](ObjectNode *node) {
        // Clearing the flag is what makes nodeExpanding load a collapsed folder again. Otherwise
        // it would go on showing the previous owner's objects.
        node->data.bRefreshed = false;
        const QModelIndex index = m_model.indexOf(node);
        // A loaded folder that turned out empty counts as having no children; an unloaded one is reset.
        if (TVObjects->isExpanded(index) || !node->mayHaveChildren) {
            const bool wasExpanded = TVObjects->isExpanded(index);
            RefreshNodeRecords(node);
            if (wasExpanded)
                expandQuietly(node, true);
        } else {
            // The folder gets its expand button back, and the count is dropped from its caption
            // because it belonged to the previous owner.
            m_model.setMayHaveChildren(node, true);
            node->data.Caption = node->data.FolderName;
            m_model.nodeChanged(node);
        }
    });
}

void TFrmObjects::CBUsersListEditButtons0Click()
{
    CBUsersList->hidePopup();
    if (m_filterUsers.exec() == QDialog::Accepted) {
        // The new filter is applied here because UpdateUsersListCB sets it for a closed query
        // alone and would merely refresh an open one. Cancelling the dialog leaves both list and
        // tree as they are.
        m_filterUsers.DoChangeUsersFilterForDataSet();
        UpdateUsersListCB();
    }
}
