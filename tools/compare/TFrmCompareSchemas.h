#pragma once

#include "platform/data/MemTable.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/connections/ConnectionRecord.h"
#include "shell/mdichild/TFrmMDIChild.h"
#include "tools/compare/CompareObjects.h"

#include <QMap>
#include <functional>

class ConnectionsTable;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

// "Compare Schemas": a wizard that compares the objects of one schema, on the main connection chosen,
// with those of other schemas on other stored connections. The comparison runs on two sessions the
// window owns, so no other window's session is disconnected or logged on elsewhere.
class TFrmCompareSchemas : public TFrmMDIChild
{
    Q_OBJECT

public:
    // Logs the session on with the stored connection; false when the user gave no password. Errors reach
    // the caller.
    using StoredLogon = std::function<bool(OracleSession &session, const ConnectionRecord &record)>;
    // Shows the connection manager in choose mode; true when a connection was chosen, which is then the
    // current row of the stored connections.
    using ChooseConnection = std::function<bool()>;

    TFrmCompareSchemas(ConnectionsTable &connections, StoredLogon logon, ChooseConnection choose);
    // The program's stored connections, logged on through the connection controller.
    TFrmCompareSchemas();

    void LoadPreferences() override;

    // The stored connections again in the main-connection box, keeping the one chosen.
    void FillMainConnections();
    void CBMainConnectionChange();
    void btnChooseMainConnectionClick();
    void btnAddSchemeClick();
    void btnDeleteSchemeClick();
    void btnCompareClick();
    // A double click on a differing object shows both texts side by side.
    void DifferencesDoubleClick(int row);

    // The checked object types as a quoted list, in a fixed order: 'CLUSTER','CONTEXT',...
    QString GetObjForCompareString() const;
    OracleSession &OraSession1Compare() { return m_session1; }
    OracleSession &OraSession2Compare() { return m_session2; }

    MemTable MT_ConnForCompare;
    MemTable MT_Differences;

    QTabWidget *PCMain;
    QTabWidget *PCOptions;
    QComboBox *CBMainConnection;
    QComboBox *CBMainConnectionSchema;
    QPushButton *btnChooseMainConnection;
    QTableView *DBGridConnForCompare;
    QPushButton *btnAddScheme;
    QPushButton *btnDeleteScheme;
    QPushButton *btnCompare;
    QTableView *DBGridDifferences;
    QCheckBox *CBGroupByObjectType;
    QSpinBox *SEDifferentReaches;
    QCheckBox *CBExcludeWhitespace;
    QCheckBox *CBCaseSensitive;
    // The "Object Types to Compare" boxes by caption (the first box of a caption used three times).
    QMap<QString, QCheckBox *> ObjectTypeBoxes;

private:
    QWidget *createSourcesPage();
    QWidget *createOptionsPage();
    QWidget *createDifferencesPage();
    QWidget *createObjectTypesPage();
    QWidget *createSpecificOptionsPage();
    QWidget *createMiscOptionsPage();
    // Moves the wizard to the page; the buttons that do so.
    QPushButton *pageButton(const QString &caption, int page);
    // Logs the session on with the stored connection. A failure is shown as user@server and the error,
    // through ShowError for the main connection, else ShowErrorMsg; it then ends with SilentAbort, as no
    // password given does.
    void logOnCompareSession(OracleSession &session, const ConnectionRecord &record, bool mainConnection);
    std::optional<ConnectionRecord> mainConnection() const;

    ConnectionsTable &m_connections;
    StoredLogon m_logon;
    ChooseConnection m_choose;
    OracleSession m_session1;
    OracleSession m_session2;
};

// Opens a new schema compare window.
void ShowCompareSchemas();
