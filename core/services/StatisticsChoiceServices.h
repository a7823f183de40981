#pragma once

#include "core/services/ServiceSlot.h"

class DataSet;

// The session statistics the SQL windows watch, as the preferences dialog shows and changes them.
class StatisticsChoiceServices
{
public:
    virtual ~StatisticsChoiceServices() = default;

    // The chosen statistics (ID, Name); null when there is no choice yet.
    virtual DataSet *savedParams() = 0;
    // Lets the user change the choice (needs the main session), modally.
    virtual void ShowChoice() = 0;
};

class NullStatisticsChoiceServices : public StatisticsChoiceServices
{
public:
    DataSet *savedParams() override { return nullptr; }
    void ShowChoice() override {}
};

using StatisticsChoice = ServiceSlot<StatisticsChoiceServices, NullStatisticsChoiceServices>;
