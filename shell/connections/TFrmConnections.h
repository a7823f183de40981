#pragma once

#include "shell/connections/ConnectionRecord.h"
#include "shell/dialogs/TBaseForm.h"

#include <QPointer>
#include <QSet>
#include <QVariantList>

class ConnectionController;
class ConnectionsGridModel;
class ConnectionsTable;
class FileChangeWatch;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QTreeView;
class GroupingProxyModel;
class QTabWidget;
class QToolBar;
class QWidget;
struct LogonFields;

enum TChooseType { ctConnect, ctChoose };

// The connection manager: the stored connections, the logon panel (TNS and direct pages), testing,
// connecting and the editing of stored connections. Shown modally; lives for the whole run.
class TFrmConnections : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFrmConnections(ConnectionController &controller, QWidget *parent = nullptr);
    ~TFrmConnections() override;

    ConnectionsTable &connections() const;
    void SetChooseType(TChooseType value);
    // Empties the logon fields (Log On does this before showing the form).
    void ClearEditFields();
    // Log On: the form with empty logon fields, shown modally.
    void ShowLogOn();
    // The command line's connection string, double quotes removed, typed into the user field and connected.
    void ConnectWithString(const QString &connectString);
    // Fills the logon fields from the current stored connection and opens its edit panel.
    void EditConnection();
    bool isEditing() const;
    // The grid takes the grid preferences; the direct-mode preference chooses the logon page.
    void LoadPreferences();

    void bConnectClick();
    void ConnectByGridRow();
    void TestConnect(bool fromGrid);
    void NewConnection();
    void EditNewConnection();
    void DeleteConnection();
    void CloneConnection();
    void SaveEdit();
    void CancelEdit();
    // Leaving the row in the edit panel: when it was changed asks "Save?" (Yes saves, No drops the
    // changes); false when the user chose to stay on it.
    bool confirmLeavingEdit();

    // Controls other parts read or tests drive.
    QTreeView *DBGridConnections;
    QLineEdit *ESearch;
    QLineEdit *EUsername;
    QLineEdit *EPassword;
    QCheckBox *CBSavePassword;
    QTabWidget *PageControl;
    QComboBox *CBDataBaseList;
    QComboBox *CBConnectMode;
    QLineEdit *EHost;
    QLineEdit *EPort;
    QRadioButton *RBServiceName;
    QRadioButton *RBSID;
    QLineEdit *EServiceName;
    QComboBox *CBConnectMode2;
    QCheckBox *CBDirectMode;
    QCheckBox *CBSaveRec;
    QPushButton *bConnect;
    QWidget *SBConnAddProps;
    QLineEdit *EConnectionNote;
    QComboBox *CBType;
    QComboBox *ColorBox1;
    QComboBox *CBProtectDrop;
    QComboBox *CBProtectExecProgWnd;
    QComboBox *CBProtectExecSQLTestWnd;
    // The tnsnames.ora the alias list came from; a change reloads the list.
    FileChangeWatch *TNSFileInfo;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createGridPanel();
    QWidget *createLogonPanel();
    QWidget *createEditPanel();
    QWidget *createTnsPage();
    QWidget *createDirectPage();
    void createActions();
    void setEditMode(bool editing, bool insert);
    // The values of the logon and edit fields, to tell whether an edit changed anything.
    void fitToScreen();
    QVariantList editorState() const;
    void loadTable();
    void updateTypeList();
    // Fills the alias box from the tnsnames.ora in use, keeping the typed alias.
    void reloadServerList();
    // Follows the tnsnames.ora in use, which a changed Oracle home preference moves.
    void watchTnsFile();
    void selectCurrentRow();
    // Every group open except those the user closed.
    void restoreGroupExpansion();
    // Place, size and column layout kept in "PropStorage.ini".
    void loadLayout();
    void saveLayout() const;
    void syncCurrentRowFromGrid();
    void connectWithGridRow(const QModelIndex &index);
    // The grid's row becomes current; false (with a message) when there are no rows.
    bool selectRowForCommand();
    int modeIndex() const;
    void setModeIndex(int index);
    bool logonFieldsEmpty() const;
    // Connect and Test use the grid's current row: the logon fields are empty, or show that row as a
    // click on it put them there (no password typed since).
    bool logonFieldsLeaveToGridRow() const;
    // A clicked row's user, database and mode in the logon fields, "Save password" as the row keeps its
    // password; its saved password stays stored.
    void showRowLogon(const ConnectionRecord &record);
    void parseUsername();
    LogonFields logonFields() const;
    void showLogonFields(const LogonFields &fields);
    // What the logon fields give: user, password (when "Save password" is checked), database and mode;
    // the rest as a new connection has it.
    ConnectionRecord logonRecord() const;
    // The logon fields and the edit panel's.
    ConnectionRecord recordFromControls() const;
    void showRecord(const ConnectionRecord &record);
    void storeTypedConnection();

    ConnectionController &m_controller;
    ConnectionsGridModel *m_gridModel;
    GroupingProxyModel *m_groupModel;
    QSet<QString> m_collapsedGroups;
    QVariantList m_editStart;
    QToolBar *m_toolBar;
    QWidget *m_gridPanel = nullptr;
    QWidget *m_logonPanel;
    QAction *m_editAction;
    QAction *m_deleteAction;
    QPointer<QObject> m_aliasReader; // the latest read of the TNS aliases
    TChooseType FChooseType = ctConnect;
    bool FEditModeInsert = false;
};

extern TFrmConnections *FrmConnections;
