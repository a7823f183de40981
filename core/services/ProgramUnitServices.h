#pragma once

#include "core/objects/ObjectTypeWj.h"
#include "core/services/ServiceSlot.h"

#include <QString>

// What the main window calls of the program-unit windows, the test manager and their shared data.
class ProgramUnitServices
{
public:
    virtual ~ProgramUnitServices() = default;

    // The template wizard for a new unit of the kind (function, procedure, package, trigger, type,
    // Java source); the wizard opens the program-unit window itself.
    virtual void ShowPUTemplateWizard(TObjectTypeWj kind) = 0;
    // A new, empty program-unit window with the caption.
    virtual void NewProgramWindow(const QString &caption) = 0;
    // A new test manager window, shown.
    virtual void ShowTestManager() = 0;
    // Frees the test windows' shared data module when it exists (at the main window's end).
    virtual void FreeTestWindowsData() = 0;
};

class NullProgramUnitServices : public ProgramUnitServices
{
public:
    void ShowPUTemplateWizard(TObjectTypeWj) override {}
    void NewProgramWindow(const QString &) override {}
    void ShowTestManager() override {}
    void FreeTestWindowsData() override {}
};

using ProgramUnits = ServiceSlot<ProgramUnitServices, NullProgramUnitServices>;
