#pragma once

#include "core/services/CodeAssistServices.h"
#include "objects/browser/FolderLoaders.h"
#include "objects/browser/ObjectTreeModel.h"
#include "objects/browser/RecentObjects.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;
class QTreeView;
class ObjectBrowserMenu;
class ObjectDropMenu;
class ObjectSearchBox;
class OracleSession;
class TFrmFilterUsers;

// The object browser: the schema's objects as a lazily loaded tree of folders, for the owner chosen
// in the box above it. A folder's children are read from the dictionary when it is first expanded
// or refreshed; the statements run on a worker thread through a query of their own on the main
// session, and their rows enter the tree in batches on the GUI thread. A newer load of a node
// supersedes an older one, whose rows are dropped.
class TFrmObjects : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmObjects(TFrmFilterUsers &filterUsers, QWidget *parent = nullptr);
    ~TFrmObjects() override;

    ObjectTreeModel &model() { return m_model; }
    QTreeView *TVObjects = nullptr;
    QComboBox *CBUsersList = nullptr;
    QLineEdit *ESearch = nullptr;

    // The owner the browser shows: the connected user for "<CURRENT USER>", else the box's text.
    QString CurrentUser() const;

    void DrawObjectsTree();
    void LoadPreferences();
    void RefreshNodeRecords(ObjectNode *node);
    void RefreshNodeCountLabel(ObjectNode *node);
    ObjectNode *AddTreeItem(const QString &caption, TObjectTypeWj ft, ObjectNode *parentNode, const TtnData *tnData,
                            TObjectStateWj os, int imgInd);
    void OpenObjectFromNode(ObjectNode *node, bool bNew, bool bReadOnly);
    bool QueryObjectFromNode(ObjectNode *node, bool bReadOnly);
    bool RefreshObjectState(TObjectTypeWj ft, const QString &owner, const QString &name, bool errState);
    void RefreshObjectType(TObjectTypeWj ft);
    void DragDropOnMainForm();
    // The objects of the browser nodes a drag carries, in the order they were selected.
    QList<ResolvedObject> draggedObjects(const QMimeData &mime) const;
    ObjectNode *SearchTreeNode(const QString &name) const;
    // Enter in the search box: selects the next visible node whose caption holds the box's text, or beeps.
    void ESearchSearch();
    ObjectSearchBox &searchBox() const { return *m_searchBox; }
    // What browser nodes dropped on an editor become.
    ObjectDropMenu &dropMenu() const { return *m_dropMenu; }
    // The tree's context menu and the commands it offers.
    ObjectBrowserMenu &menu() const { return *m_menu; }
    void AddIntoRecentObjects(TObjectTypeWj type, const QString &owner, const QString &name);

    void UpdateUsersListCB();
    void CBUsersListChange();
    void CBUsersListEditButtons0Click();

    // The selected nodes in tree order.
    QList<ObjectNode *> selectedNodes() const;
    // Whether no folder load is running.
    bool isIdle() const { return m_runningLoads == 0; }

Q_SIGNALS:
    // The last running folder load has ended.
    void loadsFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct PendingLoad;
    // What a worker hands back: the rows, and the nodes made of them there so that the GUI thread only
    // adds them.
    struct LoadOutcome
    {
        FolderLoadResult result;
        QList<NodeSpec> specs;
    };

    BrowserContext context() const;
    LoadTarget targetFor(const ObjectNode *node) const;
    FolderLoaders loaders() const;
    void startDatabaseLoad(ObjectNode *node, const LoadTarget &target, FolderLoad load,
                           std::shared_ptr<PendingLoad> pending);
    void launchLoad(const std::shared_ptr<PendingLoad> &pending);
    // Loads asked for while a run held the main session go once it has ended.
    void launchQueuedLoads(const OracleSession *session);
    void completeLoad(const std::shared_ptr<PendingLoad> &pending, LoadOutcome outcome);
    void appendInBatches(const std::shared_ptr<PendingLoad> &pending, QList<NodeSpec> specs, int from);
    void finishLoad(const PendingLoad &pending);
    void expandQuietly(ObjectNode *node, bool expand);
    void nodeExpanding(const QModelIndex &index);
    // The tree's context menu for the node under the pointer (viewport coordinates), selecting it first
    // unless it is already part of the selection.
    void popupMenuAt(const QPoint &pos);
    void treeDoubleClicked();
    bool treeKeyPress(class QKeyEvent *event);
    void refreshFromF5();
    void reselectAfterLoads();

    TFrmFilterUsers &m_filterUsers;
    ObjectTreeModel m_model;
    ObjectSearchBox *m_searchBox = nullptr;
    ObjectDropMenu *m_dropMenu = nullptr;
    ObjectBrowserMenu *m_menu = nullptr;
    QToolButton *m_usersButton = nullptr;
    RecentObjects FListRecentObjects;
    quint64 pNodeRecentObject = 0;
    int m_runningLoads = 0;
    bool m_expandingQuietly = false;
    QString m_reselectCaption;
    QList<class QFutureWatcherBase *> m_watchers;
    QList<std::shared_ptr<PendingLoad>> m_queuedLoads;
};

extern TFrmObjects *FrmObjects;
