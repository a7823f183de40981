/*
 * Shows where a database object is used, as a tree in a panel docked in the main window.
 * FindUsageObject runs a search: it puts up a waiting row, then lets DBObject or ProcedureObject
 * replace it with results, or ends with a "Not found." row. Tree items hold only an index into
 * m_entries, where the data of each entry is kept. Events are let through during a search, so a
 * running number tells an older search that a newer one has taken over.
 */
#include "objects/usage/TFrmFindUsage.h"

#include "core/images/ProgramImages.h"
#include "core/messages/Messages.h"
#include "core/preferences/ViewPreferences.h"
#include "core/services/ObjectServices.h"
#include "core/settings/SettingsStore.h"
#include "objects/menu/MenuOperationForObjectType.h"
#include "shell/connections/WaitCursor.h"
#include "shell/datamodules/TDM.h"
#include "shell/mainwindow/TFrmMain.h"

#include <QApplication>
#include <QDockWidget>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kEntryRole = Qt::UserRole;
constexpr int kWaitingImage = 77;
constexpr int kNotFoundImage = 218;
constexpr int kDockHeight = 200;

// Becomes null by itself when the panel is destroyed, for instance along with its dock;
// FrmFindUsage then builds a new one.
QPointer<TFrmFindUsage> panel;

} // namespace

TFrmFindUsage::TFrmFindUsage(QWidget *parent)
    : QWidget(parent)
    , VSTFindUsage(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("FrmFindUsage"));
    setWindowTitle(QStringLiteral("Find Usage"));
    VSTFindUsage->setObjectName(QStringLiteral("VSTFindUsage"));
    VSTFindUsage->setHeaderHidden(true);
    VSTFindUsage->setRootIsDecorated(true);
    VSTFindUsage->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VSTFindUsage->setUniformRowHeights(true);
    // A double click opens the entry, so it must not fold or unfold the row as well.
    VSTFindUsage->setExpandsOnDoubleClick(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(VSTFindUsage);
    LoadTreeViewPreferences(*VSTFindUsage, Preferences());
    connect(VSTFindUsage, &QTreeWidget::itemDoubleClicked, this, [this] { VSTFindUsageDblClick(); });
}

TFrmFindUsage::~TFrmFindUsage() = default;

void TFrmFindUsage::clear()
{
    // The two are emptied together: an item left behind would hold an index into a list that no
    // longer has its entry.
    VSTFindUsage->clear();
    m_entries.clear();
}

void TFrmFindUsage::addRoot(const QString &caption, int imageIndex)
{
    // No index is stored on a message row. That is how entryOf tells it from a result, and why a
    // double click on it does nothing.
    auto *item = new QTreeWidgetItem(VSTFindUsage, {caption});
    item->setIcon(0, ProgramImages::objectImage(imageIndex));
}

QTreeWidgetItem *TFrmFindUsage::addItem(QTreeWidgetItem *parent, const UsageEntry &entry)
{
    auto *item = parent ? new QTreeWidgetItem(parent, {entry.data.Caption})
                        : new QTreeWidgetItem(VSTFindUsage, {entry.data.Caption});
    item->setIcon(0, ProgramImages::objectImage(entry.data.ImageIndex));
    // The size before the push is the index of the entry about to be added. Children follow their
    // parent: a first entry with two children takes 0, 1 and 2.
    item->setData(0, kEntryRole, qulonglong(m_entries.size()));
    m_entries.push_back(entry.data);
    for (const UsageEntry &child : entry.children)
        addItem(item, child);
    return item;
}

const TfuData *TFrmFindUsage::entryOf(const QTreeWidgetItem *item) const
{
    // Gives nullptr for no item and for message rows. The pointer leads into m_entries, so it must
    // not be kept across a clear().
    const QVariant index = item ? item->data(0, kEntryRole) : QVariant();
    return index.isValid() ? &m_entries.at(index.toULongLong()) : nullptr;
}

void TFrmFindUsage::showDock()
{
    // FrmFindUsage puts the panel inside a dock, which must be shown and raised in its place;
    // without a dock the panel shows itself.
    QWidget *dock = parentWidget();
    if (auto *asDock = qobject_cast<QDockWidget *>(dock)) {
        asDock->show();
        asDock->raise();
    } else {
        show();
    }
}

void TFrmFindUsage::FindUsageObject(TObjectTypeWj otWj, const QString &ObjectOwner, const QString &ObjectName,
                                    const QString &ObjectProcFunc, QsciScintilla * /*pSynMemo*/)
{
    // A search started while this one lets events through replaces it: this one then writes nothing more.
    const int search = ++m_searchNumber;
    clear();
    addRoot(QStringLiteral("Search ... (Please wait)"), kWaitingImage);
    showDock();
    // Lets the waiting row be painted before the queries hold the thread. The user may start
    // another search in here, hence the check that follows.
    QApplication::processEvents();
    if (search != m_searchNumber)
        return;
    QString failure;
    try {
        // A member without a name cannot be searched as one; it falls to the test below, like the
        // other kinds.
        const bool packageMember = (otWj == wjPackageProcFunc || otWj == wjPackageProcFuncResultTable)
                                   && !ObjectProcFunc.isEmpty();
        if (packageMember)
            ProcedureObject(ObjectOwner, ObjectName, ObjectProcFunc);
        else if (CheckMenuItem_Open(otWj))
            DBObject(otWj, ObjectOwner, ObjectName, search);
    } catch (const std::exception &error) {
        // Kept until the tree is in its final state, so the message does not appear over a row
        // that still says to wait.
        failure = QString::fromUtf8(error.what());
    }
    if (search != m_searchNumber)
        return;
    // A first row without an entry is the waiting row, or there is no row at all. If the failure
    // came after results were listed, they stay and only the message is added.
    if (!entryOf(VSTFindUsage->topLevelItem(0))) {
        clear();
        addRoot(QStringLiteral("Not found."), kNotFoundImage);
    }
    if (!failure.isEmpty())
        ShowErrorMsg(failure);
}

// Lists the dependents in two passes: first the bare objects, so that something shows early, then
// the same objects with their source lines.
void TFrmFindUsage::DBObject(TObjectTypeWj otWj, const QString &ObjectOwner, const QString &ObjectName, int searchNumber)
{
    if (!DM || !DM->OraSessionMain.isConnected())
        return;
    const WaitCursor wait;
    UsageSearch search(DM->OraSessionMain, DM->User);
    QList<UsageEntry> entries = search.dependents(otWj, ObjectOwner, ObjectName);
    clear();
    for (const UsageEntry &entry : std::as_const(entries))
        addItem(nullptr, entry);
    if (entries.isEmpty())
        return;
    // Paints the first list and takes clicks; a newer search started here has already refilled the
    // tree, so this one stops.
    QApplication::processEvents();
    if (searchNumber != m_searchNumber)
        return;

    search.addSourceLines(entries, ObjectName);
    // The entries are listed again with their lines; the one the user may have chosen meanwhile stays.
    QTreeWidgetItem *current = VSTFindUsage->currentItem();
    // Only the row number can survive clear(), which deletes the items. It is -1 when nothing or a
    // child row is current, and it relies on addSourceLines keeping the order of entries.
    const int currentRow = current && !current->parent() ? VSTFindUsage->indexOfTopLevelItem(current) : -1;
    // Painting is held off so that the tree does not flicker through empty while it is rebuilt.
    VSTFindUsage->setUpdatesEnabled(false);
    clear();
    for (const UsageEntry &entry : std::as_const(entries))
        addItem(nullptr, entry);
    VSTFindUsage->expandAll();
    if (currentRow >= 0)
        VSTFindUsage->setCurrentItem(VSTFindUsage->topLevelItem(currentRow));
    VSTFindUsage->setUpdatesEnabled(true);
}

// Lists the users of one package member in a single pass. It takes no search number, because it
// does not let events through between steps of its own.
void TFrmFindUsage::ProcedureObject(const QString &ObjectOwner, const QString &ObjectName, const QString &ObjectProcFunc)
{
    if (!DM || !DM->OraSessionMain.isConnected())
        return;
    const WaitCursor wait;
    UsageSearch search(DM->OraSessionMain, DM->User);
    const QList<UsageEntry> entries = search.memberUsers(ObjectOwner, ObjectName, ObjectProcFunc);
    clear();
    VSTFindUsage->setUpdatesEnabled(false);
    for (const UsageEntry &entry : entries)
        addItem(nullptr, entry);
    VSTFindUsage->expandAll();
    VSTFindUsage->setUpdatesEnabled(true);
}

void TFrmFindUsage::VSTFindUsageDblClick()
{
    // Several rows can be selected, but only the first of them is opened.
    const QList<QTreeWidgetItem *> selected = VSTFindUsage->selectedItems();
    const TfuData *entry = selected.isEmpty() ? nullptr : entryOf(selected.first());
    if (!entry)
        return;
    // Views and materialized views open in an object editor, which is given no line; other kinds
    // open as scripts.
    if (entry->ObjectTypeStr == u"VIEW" || entry->ObjectTypeStr == u"MATERIALIZED VIEW") {
        ObjectOps::get().OpenObjectEditor(entry->ObjectType, entry->ObjectOwner, entry->ObjectName, QString(), false,
                                          false, QString());
        return;
    }
    // Goes to the found line when the entry is a source line, else passes -1 for none. The full
    // object is asked for.
    ObjectOps::get().OpenScriptEditor(entry->ObjectType, entry->ObjectOwner, entry->ObjectName, QString(), QString(),
                                      false, false, entry->SourceFlag ? entry->SourceLine : -1, true);
}

TFrmFindUsage &FrmFindUsage()
{
    if (!panel) {
        panel = new TFrmFindUsage;
        if (FrmMain) {
            auto *dock = new QDockWidget(panel->windowTitle(), FrmMain);
            dock->setObjectName(QStringLiteral("FrmFindUsageDock"));
            dock->setAllowedAreas(Qt::RightDockWidgetArea | Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
            // The dock becomes the panel's parent, which showDock looks for and which later
            // destroys the panel.
            dock->setWidget(panel);
            FrmMain->addDockWidget(Qt::BottomDockWidgetArea, dock);
            FrmMain->resizeDocks({dock}, {kDockHeight}, Qt::Vertical);
        }
    }
    return *panel;
}

void FindUsageObject(TObjectTypeWj otWj, const QString &ObjectOwner, const QString &ObjectName,
                     const QString &ObjectProcFunc, QsciScintilla *pSynMemo)
{
    FrmFindUsage().FindUsageObject(otWj, ObjectOwner, ObjectName, ObjectProcFunc, pSynMemo);
}
