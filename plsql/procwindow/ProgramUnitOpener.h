#pragma once

#include "core/services/ProgramUnitServices.h"

// What the main window and the object library call of the program-unit and test windows and of
// the test manager.
class ProgramUnitOpener : public ProgramUnitServices
{
public:
    bool provides(ProgramUnitCommand command) const override;
    void ShowPUTemplateWizard(TObjectTypeWj PUType) override;
    void NewProgramWindow(const QString &caption) override;
    void NewTestWndFromObj(const QString &objText) override;
    void ShowTestManager() override;
    void FreeTestWindowsData() override;
    bool OpenProgramUnit(const ProgramUnitRequest &request) override;
    bool OpenTestWindow(const QString &block, const QStringList &argumentColumns,
                        const QList<QVariantList> &argumentRows) override;
};
