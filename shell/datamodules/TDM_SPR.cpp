#include "shell/datamodules/TDM_SPR.h"

TDM_SPR *DM_SPR = nullptr;

TDM_SPR::TDM_SPR(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM_SPR"));
    DM_SPR = this;
}

TDM_SPR::~TDM_SPR()
{
    if (DM_SPR == this)
        DM_SPR = nullptr;
}
