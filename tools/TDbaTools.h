#pragma once

#include "core/services/DbaToolServices.h"

// The DBA and data tools built so far; the commands of the others stay greyed.
class TDbaTools : public NullDbaToolServices
{
public:
    bool provides(DbaTool tool) const override;
    void ShowSessions() override;
    void ShowAWRReportForm() override;
    void ShowSessionInfo(OracleSession *session) override;
    void ShowLogFinder() override;
};
