#pragma once

#include "core/services/DbaToolServices.h"
#include "tools/dbascripts/DbaScriptsFiles.h"

#include <QMenu>
#include <QPointer>

// The DBA and data tools built so far; the commands of the others stay greyed.
class TDbaTools : public NullDbaToolServices
{
public:
    explicit TDbaTools(DbaScriptsFiles scriptsFiles = DbaScriptsFiles::standard());

    bool provides(DbaTool tool) const override;
    void UpdateDBAMenu(QMenu &dbaMenu, const ScriptClicked &onScriptClicked) override;
    void OpenDBAScript(int scriptId) override;
    void ShowConfigScripts() override;
    QString GetDBAScriptsFile() override { return m_scriptsFiles.user; }
    void ShowSessions() override;
    void ShowAWRReportForm() override;
    void ShowSessionInfo(OracleSession *session) override;
    void ShowLogFinder() override;
    void ShowWrapUtility() override;
    void ShowEventMonitor() override;
    void ShowExportTables(const QString &userForFind, const QString &tableName) override;
    void ShowImportTableData() override;
    void ShowErDiagram() override;
    void ShowCompareSchemas() override;
    void ShowCompareData() override;
    void OpenDBFFile(const QString &fileName) override;

private:
    const DbaScriptsFiles m_scriptsFiles;
    // The menu the scripts were last put into, rebuilt when the scripts are saved.
    QPointer<QMenu> m_dbaMenu;
    ScriptClicked m_onScriptClicked;
};
