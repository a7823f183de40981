#pragma once

#include "objects/ddlhistory/DDLHistoryScript.h"
#include "shell/mdichild/TFrmMDIChild.h"

#include <array>
#include <functional>

class DataGrid;
class DDLHistoryObjects;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "DDL History": creates the table DDL_HISTORY with its sequence and the system event triggers that
// record the chosen events in it, drops them again, and shows and truncates the record. A task
// window with a session of its own, connected in the background.
class TFrmDDLHistory : public TFrmMDIChild
{
    Q_OBJECT

public:
    TFrmDDLHistory();
    ~TFrmDDLHistory() override;

    void LoadPreferences() override;

    // The options as the controls hold them.
    DDLHistorySetup setup() const;
    // The script Create runs and Show SQL shows; empty, after saying why, when it cannot be built.
    QString GenerateTriggersScript();
    QString GetTriggersOwner() const;
    void ShowDDLHistory();

    void bCreateTriggerClick();
    void bDropTriggerClick();
    void bDropDDLHistoryTableClick();
    void bShowExistingTriggersClick();
    void LabelShowSQLClick();
    void RBLevelDatabaseSchemaClick();
    void btnAllClick();
    void btnNoneClick();
    void btnInvertClick();
    void bIgnoreSystemAndTemporaryOperationsClick();
    void PCDDLHistoryChange();
    void Button1Click();
    void DBGridDDLHistoryColumns6EditButtonClick();

    QTabWidget *PCDDLHistory;
    QRadioButton *RBLevelDatabase;
    QRadioButton *RBLevelSchema;
    QComboBox *CBLevelSchemaUsersList;
    std::array<QCheckBox *, kDDLHistoryEventCount> CBEvents{};
    QCheckBox *CBIgnoreSystemAndTemporaryOperations;
    QWidget *UsersRow;
    QListWidget *CheckListBoxUsersForMonitoring;
    QComboBox *CBDDLJournalOwner;
    DataGrid *DBGridDDLHistory;
    OracleQuery Q_DDLHistory;

private:
    QWidget *createOptions();
    QWidget *createJournal();
    void fillUserLists();
    void SetEventsCheckeds(const std::function<bool(bool)> &state);
    // The main session is up and the window session connected; else said, and false.
    bool ready();
    DDLHistoryObjects objects() const;
    QString journalOwner() const;
    void showText(const QString &text);
    void labelJournalColumns();
    void loadStoredProperties();
    void saveStoredProperties() const;

    bool m_layoutApplied = false;
};

// Opens a new DDL history window.
TFrmDDLHistory *ShowDDLHistory();
