#pragma once

#include "core/services/ServiceSlot.h"

#include <QString>
#include <functional>

class OracleSession;
class QMenu;

// The tools that arrive one by one; a command of one is bound, and enabled, only while it is provided.
enum class DbaTool {
    Sessions,
    SessionInfo,
    AWRReport,
    ExportTables,
    ImportTableData,
    ErDiagram,
    EventMonitor,
    WrapUtility,
    CompareSchemas,
    CompareData,
    LogFinder,
    ConfigScripts,
    DBFViewer
};

// What the main window calls of the DBA and data tools.
class DbaToolServices
{
public:
    virtual ~DbaToolServices() = default;

    // Whether the tool has an implementation yet.
    virtual bool provides(DbaTool tool) const = 0;

    using ScriptClicked = std::function<void(int scriptId)>;

    // Inserts one entry per DBA script before the menu's fixed items; clicking an entry calls back with
    // the script's ID.
    virtual void UpdateDBAMenu(QMenu &dbaMenu, const ScriptClicked &onScriptClicked) = 0;
    // Opens the script of the ID in a new SQL window captioned "DBA Script" that runs at once; an ID
    // no longer present does nothing.
    virtual void OpenDBAScript(int scriptId) = 0;
    // Loads the DBA scripts table from the scripts file (GetDBAScriptsFile), then shows its editor
    // modally.
    virtual void ShowConfigScripts() = 0;
    virtual QString GetDBAScriptsFile() = 0;

    virtual void ShowAWRReportForm() = 0;
    // The session browser "Sessions", shown and refreshed.
    virtual void ShowSessions() = 0;
    // "Export Tables", preset to the user selected in the object browser; a table name, when given, is
    // made the current row of the table list.
    virtual void ShowExportTables(const QString &userForFind, const QString &tableName) = 0;
    virtual void ShowImportTableData() = 0;
    virtual void ShowErDiagram() = 0;
    virtual void ShowEventMonitor() = 0;
    virtual void ShowWrapUtility() = 0;
    virtual void ShowCompareSchemas() = 0;
    virtual void ShowCompareData() = 0;
    virtual void ShowLogFinder() = 0; // modal
    // The session information dialog for the session (the main session when null), modal; without a
    // connection the message "You haven't connected to database".
    virtual void ShowSessionInfo(OracleSession *session) = 0;
    // A new DBF viewer showing the file.
    virtual void OpenDBFFile(const QString &fileName) = 0;
};

class NullDbaToolServices : public DbaToolServices
{
public:
    bool provides(DbaTool) const override { return false; }
    void UpdateDBAMenu(QMenu &, const ScriptClicked &) override {}
    void OpenDBAScript(int) override {}
    void ShowConfigScripts() override {}
    QString GetDBAScriptsFile() override { return {}; }
    void ShowAWRReportForm() override {}
    void ShowSessions() override {}
    void ShowExportTables(const QString &, const QString &) override {}
    void ShowImportTableData() override {}
    void ShowErDiagram() override {}
    void ShowEventMonitor() override {}
    void ShowWrapUtility() override {}
    void ShowCompareSchemas() override {}
    void ShowCompareData() override {}
    void ShowLogFinder() override {}
    void ShowSessionInfo(OracleSession *) override {}
    void OpenDBFFile(const QString &) override {}
};

using DbaTools = ServiceSlot<DbaToolServices, NullDbaToolServices>;
