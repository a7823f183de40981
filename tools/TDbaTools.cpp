#include "tools/TDbaTools.h"

#include "tools/awr/TFrmAWRReport.h"
#include "tools/logfinder/TFrmLogFinder.h"
#include "tools/sessioninfo/TFrmSessionInfo.h"
#include "tools/sessions/TFrmSessions.h"

bool TDbaTools::provides(DbaTool tool) const
{
    return tool == DbaTool::Sessions || tool == DbaTool::AWRReport || tool == DbaTool::SessionInfo || tool == DbaTool::LogFinder;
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
