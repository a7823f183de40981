#include "shell/datamodules/DMSessionServices.h"

#include "shell/datamodules/TDM.h"

QString DMSessionServices::User() const
{
    return DM ? DM->User : QString();
}

bool DMSessionServices::Connected() const
{
    return DM && DM->OraSessionMain.isConnected();
}

void DMSessionServices::ClearCasheUserObjects()
{
    if (DM)
        DM->ClearCasheUserObjects();
}
