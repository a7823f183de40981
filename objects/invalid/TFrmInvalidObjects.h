#pragma once

#include "objects/invalid/InvalidObjectsRecompiler.h"
#include "platform/data/MemTable.h"
#include "shell/mdichild/TFrmMDIChild.h"

#include <QFutureWatcher>
#include <atomic>
#include <optional>

class DataGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QProgressBar;
class QSplitter;

// "Invalid Objects": the invalid objects of the user, of one owner or of all owners, the compile
// errors of the chosen one, and their recompile on a worker with the window's session, row by row
// and in the object browser. The errors are read on the main session while a recompile runs.
class TFrmInvalidObjects : public TFrmMDIChild
{
    Q_OBJECT

public:
    TFrmInvalidObjects();
    ~TFrmInvalidObjects() override;

    void ExecuteSQL() override;
    void BreakSQL() override;
    void PrintPage() override;
    void LoadPreferences() override;

    void UpdateUsersListCB();
    void tbRefreshClick();
    // Starts a recompile of every row or of the chosen ones; false when it cannot start.
    bool CreateRecompileTread(bool OnlySelected);
    void OpenInvObj1Click();
    void LocalDropObjs(bool WithPurge);
    void EMail1Click();
    void GotoErrorLine1Click();
    bool isRecompiling() const { return m_recompiling; }

    QComboBox *CBUsersList;
    QAction *tbRefresh;
    QAction *tbOpenObject;
    QAction *tbCompileSelected;
    QAction *tbCompileAll;
    QCheckBox *CBWithDebug;
    DataGrid *DBGridInvObj;
    DataGrid *DBGrid_InvObjErr;
    QProgressBar *ProgressBarInvObj;
    QMenu *PMInvalidObjects;
    MemTable MT_InvObj;
    MemTable MT_InvObjErr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createToolBar(QWidget &panel);
    void createGrids();
    void createMenus();
    void currentRowChanged();
    void ShowInvObjErrGrid();
    void HidesInvObjErrGrid();
    void GetErrorForInvObj();
    // The data-set rows the user chose: the selected rows in selection order, else the current row.
    QList<int> chosenRecords() const;
    int currentRecord() const;
    QString text(int record, const char *field) const;
    std::optional<int> recordOf(const RecompileItem &item) const;
    void setRowValues(const RecompileItem &item, int state, int image);
    void recompileStep(int index, int total);
    void recompileFinished(const QString &err);
    bool checkListAndErrors(bool needErrors);

    QSplitter *SplitterInvObjErr;
    QList<RecompileItem> m_items;
    QFutureWatcher<QString> m_recompile;
    std::atomic_bool m_stop = false;
    bool m_recompiling = false;
    int m_compiledCount = 0; // of the run under way or last ended
};

// Opens a new invalid-objects window and fills it.
TFrmInvalidObjects *ShowInvalidObjects();
