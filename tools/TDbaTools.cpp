#include "tools/TDbaTools.h"

#include "core/data/TMemTableEhHelper.h"
#include "core/preferences/TDM_Pref.h"
#include "core/services/SqlWindowServices.h"
#include "platform/data/MemTable.h"
#include "tools/awr/TFrmAWRReport.h"
#include "tools/compare/TFrmCompareData.h"
#include "tools/compare/TFrmCompareSchemas.h"
#include "tools/dbfviewer/TFrmDBFViewer.h"
#include "tools/dbascripts/DbaScriptsMenu.h"
#include "tools/dbascripts/TFrmConfigScripts.h"
#include "tools/erdiagram/TFrmErDiagram.h"
#include "tools/eventmonitor/TFrmEventMonitor.h"
#include "tools/export/TFrmExportTables.h"
#include "tools/import/TFrmImportTableData.h"
#include "tools/logfinder/TFrmLogFinder.h"
#include "tools/sessioninfo/TFrmSessionInfo.h"
#include "tools/sessions/TFrmSessions.h"
#include "tools/wrap/TFrmWrapUtility.h"

#include <QApplication>
#include <QFileInfo>

TDbaTools::TDbaTools(DbaScriptsFiles scriptsFiles)
    : m_scriptsFiles(std::move(scriptsFiles))
{
}

bool TDbaTools::provides(DbaTool tool) const
{
    switch (tool) {
    case DbaTool::Sessions:
    case DbaTool::AWRReport:
    case DbaTool::SessionInfo:
    case DbaTool::LogFinder:
    case DbaTool::ConfigScripts:
    case DbaTool::WrapUtility:
    case DbaTool::EventMonitor:
    case DbaTool::ExportTables:
    case DbaTool::ImportTableData:
    case DbaTool::ErDiagram:
    case DbaTool::CompareSchemas:
    case DbaTool::CompareData:
    case DbaTool::DBFViewer: return true;
    default: return false;
    }
}

void TDbaTools::UpdateDBAMenu(QMenu &dbaMenu, const ScriptClicked &onScriptClicked)
{
    m_dbaMenu = &dbaMenu;
    m_onScriptClicked = onScriptClicked;
    ::UpdateDBAMenu(dbaMenu, *DM_Pref, m_scriptsFiles, onScriptClicked);
}

void TDbaTools::OpenDBAScript(int scriptId)
{
    const MemTable &scripts = *DM_Pref->MT_Scripts;
    const std::optional<int> row = scripts.findRow(QStringLiteral("ID"), {scriptId});
    if (!row)
        return;
    const QString text = scripts.valueAt(*row, scripts.fieldByName(QStringLiteral("Script")).index()).toString();
    SqlWindows::get().NewSQLWindowWithTextAndExecute(text, QStringLiteral("DBA Script"));
}

void TDbaTools::ShowConfigScripts()
{
    MemTable &scripts = *DM_Pref->MT_Scripts;
    if (QFileInfo::exists(m_scriptsFiles.user))
        DM_Pref->LoadScripts(m_scriptsFiles.user);
    TFrmConfigScripts dialog(scripts, m_scriptsFiles.user,
                             [this] {
                                 if (m_dbaMenu)
                                     UpdateDBAMenu(*m_dbaMenu, m_onScriptClicked);
                             },
                             QApplication::activeWindow());
    dialog.exec();
}

void TDbaTools::ShowSessions()
{
    ::ShowSessions();
}

void TDbaTools::ShowAWRReportForm()
{
    ::ShowAWRReportForm();
}

void TDbaTools::ShowSessionInfo(OracleSession *session)
{
    ::ShowSessionInfo(session);
}

void TDbaTools::ShowLogFinder()
{
    ::ShowLogFinder();
}

void TDbaTools::OpenDBFFile(const QString &fileName)
{
    auto *window = new TFrmDBFViewer;
    window->ShowInMainWindow();
    window->LoadFromFile(fileName);
}

void TDbaTools::ShowWrapUtility()
{
    auto *window = new TFrmWrapUtility;
    window->ShowInMainWindow();
}

void TDbaTools::ShowEventMonitor()
{
    ::ShowEventMonitor();
}

void TDbaTools::ShowExportTables(const QString &userForFind, const QString &tableName)
{
    ::ShowExportTables(userForFind, tableName);
}

void TDbaTools::ShowImportTableData()
{
    ::ShowImportTableData();
}

void TDbaTools::ShowErDiagram()
{
    ::ShowErDiagram();
}

void TDbaTools::ShowCompareSchemas()
{
    ::ShowCompareSchemas();
}

void TDbaTools::ShowCompareData()
{
    ::ShowCompareData();
}
