#pragma once

#include "core/services/ServiceSlot.h"

class TFrmQuerySelectResult;

// Asks the user for the values of a statement's bind parameters and substitution macros and hands
// them to the result form's query before it runs.
class BindVariablesPrompt
{
public:
    virtual ~BindVariablesPrompt() = default;

    // The modal result: 1 (OK) when the values were bound or nothing had to be asked, else the
    // dialog's result (2 when cancelled), and nothing is bound.
    virtual int BindVariables(TFrmQuerySelectResult &F) = 0;
};

class NoBindVariablesPrompt : public BindVariablesPrompt
{
public:
    int BindVariables(TFrmQuerySelectResult &) override { return 1; }
};

using BindPrompt = ServiceSlot<BindVariablesPrompt, NoBindVariablesPrompt>;
