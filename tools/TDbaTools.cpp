#include "tools/TDbaTools.h"

#include "tools/awr/TFrmAWRReport.h"
#include "tools/sessions/TFrmSessions.h"

bool TDbaTools::provides(DbaTool tool) const
{
    return tool == DbaTool::Sessions || tool == DbaTool::AWRReport;
}

void TDbaTools::ShowSessions()
{
    ::ShowSessions();
}

void TDbaTools::ShowAWRReportForm()
{
    ::ShowAWRReportForm();
}
