#pragma once

#include "platform/data/MemTable.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/connections/ConnectionRecord.h"
#include "shell/mdichild/TFrmMDIChild.h"
#include "tools/compare/CompareObjects.h"

#include <QMap>
#include <functional>
#include <optional>

class AsyncTask;
class ConnectionsTable;
class QLabel;
class SchemaCompareRun;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

// "Compare Schemas": a wizard that compares the objects of one schema, on the main connection chosen,
// with those of other schemas on other stored connections. The comparison runs on two sessions the
// window owns, so no other window's session is disconnected or logged on elsewhere. Their logons and the
// comparison run on a worker, showing the object being compared; Break (or closing the window) ends it.
class TFrmCompareSchemas : public TFrmMDIChild
{
    Q_OBJECT

public:
    // The logon of a stored connection, asking for its password where none is saved; none on Cancel.
    using StoredLogon = std::function<std::optional<ConnectParams>(const ConnectionRecord &record)>;
    // Shows the connection manager in choose mode; true when a connection was chosen, which is then the
    // current row of the stored connections.
    using ChooseConnection = std::function<bool()>;

    TFrmCompareSchemas(ConnectionsTable &connections, StoredLogon logon, ChooseConnection choose);
    // The program's stored connections, logged on through the connection controller.
    TFrmCompareSchemas();
    ~TFrmCompareSchemas() override;

    void LoadPreferences() override;
    void BreakSQL() override;
    // It works on sessions of its own, never on the window session.
    bool showsSessionNumber() const override { return false; }
    bool isComparing() const { return m_run != nullptr; }

    // The stored connections again in the main-connection box, keeping the one chosen.
    void FillMainConnections();
    // Chooses the stored connection in the main-connection box, and its user as the schema.
    void selectMainConnection(int id);
    void CBMainConnectionChange();
    void btnChooseMainConnectionClick();
    void btnAddSchemeClick();
    void btnDeleteSchemeClick();
    void btnCompareClick();
    // A double click on a differing object shows both texts side by side.
    void DifferencesDoubleClick(int row);

    // The checked object types as a quoted list, in a fixed order: 'CLUSTER','CONTEXT',...
    QString GetObjForCompareString() const;
    OracleSession &OraSession1Compare() { return *m_session1; }
    OracleSession &OraSession2Compare() { return *m_session2; }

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
    QPushButton *btnBreak;
    // What the compare does now, and how it ended.
    QLabel *LabelProgress;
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
    std::optional<ConnectionRecord> mainConnection() const;
    void setComparing(bool comparing);
    void showProgress(const QString &where, const QString &type, const QString &name, int done, int total);
    void compareEnded();

    ConnectionsTable &m_connections;
    StoredLogon m_logon;
    ChooseConnection m_choose;
    // The compare's own sessions: a window closed while a compare runs leaves them to its worker.
    std::unique_ptr<OracleSession> m_session1;
    std::unique_ptr<OracleSession> m_session2;
    // While a compare runs: the run, its worker and the marks that its sessions are busy.
    std::unique_ptr<SchemaCompareRun> m_run;
    std::unique_ptr<AsyncTask> m_task;
    std::optional<SessionRunScope> m_mainRun;
    std::optional<SessionRunScope> m_otherRun;
};

// Opens a new schema compare window.
void ShowCompareSchemas();
