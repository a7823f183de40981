#pragma once

#include "objects/links/LinkRows.h"
#include "platform/data/MemTable.h"
#include "shell/mdichild/TFrmMDIChild.h"

#include <functional>

class BackgroundRows;
class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

// Which rows a record count covers.
enum TRecCountSelType { rcstAll, rcstOnlySelected, rcstAllSelected, rcstAllNoIndexed };

// The foreign-key links of one table: the keys of other tables that reference it ("Links to table",
// in extended mode the whole tree of descendants) and its own keys with the tables they reference
// ("Links from table"). The referencing keys' columns are read at once; whether an index covers
// them, and the record counts, are found on workers while the window stays usable. Everything runs
// on the main session.
class TFrmLinksForObject : public TFrmMDIChild
{
    Q_OBJECT

public:
    TFrmLinksForObject();
    ~TFrmLinksForObject() override;

    QComboBox *CBOwner = nullptr;
    QComboBox *CBObjectName = nullptr;
    QToolButton *sbRefresh = nullptr;
    QCheckBox *cbLinksToTableExtended = nullptr;
    QLabel *PaneLinksToObjectHead = nullptr;
    QLabel *PanelLinksFromObjectHead = nullptr;
    DataGrid *DBGridRefToObject = nullptr;
    DataGrid *DBGridRefFromObject = nullptr;
    MemTable MT_RefToObj;
    MemTable MT_RefFromObj;

    void LoadPreferences() override;
    void LoadUsers();
    void sbRefreshClick();
    void ResetLinksCount(int AToObj, int AFromObj);
    // Fills the table box with the owner's tables when the owner changed since the last time.
    void CBObjectNameEnter();
    void CalcAllRecordsInTablesForDataSet(MemTable &ADataSet, TRecCountSelType RecCountSelType);

    // Whether the index check or a record count still runs.
    bool isIndexCheckRunning() const;
    bool isCounting() const;
    // The grid a command works on: the one that has (or last had) the focus.
    DataGrid &activeGrid() const;
    MemTable &tableOf(const DataGrid &grid) { return &grid == DBGridRefToObject ? MT_RefToObj : MT_RefFromObj; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createLinksPart(const QString &head, QLabel *&headLabel, DataGrid *&grid, MemTable &table,
                             bool toTable);
    void defineFields(MemTable &table, bool toTable);
    // Runs a dictionary read on a worker with Break; a failure, or the busy answer, has been said
    // when it raises SilentAbort.
    void readWithBreak(const QString &what, const std::function<void()> &read);
    void fillTables(const DictionaryRows &rows, const QString &owner, const QString &table);
    void LoadDopInfoToObj();
    void fitLinksToTable();
    void showRecordCounts(MemTable &table, const DictionaryRows &rows);
    QMenu *recordCountMenu(MemTable &table, bool toTable);

    BackgroundRows *m_indexCheck;
    BackgroundRows *m_recordCount;
    QString LastSelectedUser;
    DataGrid *m_lastGrid = nullptr;
};

// Opens a links window for "OWNER.TABLE" (or TABLE of the connected user) and refreshes it.
void ShowLinksObjectsFor(const QString &ObjectName);
// Opens an empty links window.
TFrmLinksForObject *NewLinksWindow();
// "Links for object": the table selected in the object browser, shown at once; else an empty window.
void ShowLinksForBrowserSelection();
