#include "tools/TDbaTools.h"

#include "tools/sessions/TFrmSessions.h"

bool TDbaTools::provides(DbaTool tool) const
{
    return tool == DbaTool::Sessions;
}

void TDbaTools::ShowSessions()
{
    ::ShowSessions();
}
