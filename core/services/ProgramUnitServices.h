#pragma once

#include "core/objects/ObjectTypeWj.h"
#include "core/services/ServiceSlot.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The unit a program-unit window shows. FObjectType is the window's kind: a package for a member of it.
struct ProgramUnitIdentity
{
    TObjectTypeWj FObjectType = wjUnknown;
    QString FObjectTypeStr;
    QString FObjectOwner;
    QString FObjectName;
    QString FObjectDBLink;
    bool bNewObject = false;
    bool bReadOnly = false;
};

// Implemented by the program-unit windows, so that the object library finds the window of a unit.
class ProgramUnitWindow
{
public:
    virtual ~ProgramUnitWindow() = default;
    virtual const ProgramUnitIdentity &unitIdentity() const = 0;
};

// What the object library asks of the program-unit windows when it opens a unit.
struct ProgramUnitRequest
{
    ProgramUnitIdentity identity;
    QString caption;
    // The kind asked for: an open window is re-used only when it was opened for this kind, so a
    // member of a package gets a window of its own beside the whole package's.
    TObjectTypeWj requestedType = wjUnknown;
    // A procedure, function or constant to put the caret on, body first.
    QString member;
    // A 1-based line for the caret; -1 for none.
    int line = -1;
    // Opened as the whole unit: a body request shows the body page.
    bool fullObject = false;
    // Lines appended to the first editor of a new window (a template).
    QStringList appendLines;
    // The open window of the unit that the caller found; a new window is made when there is none.
    ProgramUnitWindow *window = nullptr;
};

// The main window's commands the program-unit services carry; a command not provided stays greyed.
enum class ProgramUnitCommand { NewProgramWindow, NewTestWindow, TemplateWizard, TestManager };

// What the main window calls of the program-unit windows, the test manager and their shared data.
class ProgramUnitServices
{
public:
    virtual ~ProgramUnitServices() = default;

    // Whether the command has an implementation yet.
    virtual bool provides(ProgramUnitCommand command) const = 0;
    // The template wizard for a new unit of the kind (function, procedure, package, trigger, type,
    // Java source); the wizard opens the program-unit window itself.
    virtual void ShowPUTemplateWizard(TObjectTypeWj kind) = 0;
    // A new, empty program-unit window with the caption.
    virtual void NewProgramWindow(const QString &caption) = 0;
    // A new test window captioned "New", shown; an empty text gives its editor the test template.
    virtual void NewTestWndFromObj(const QString &objText) = 0;
    // A new test manager window, shown.
    virtual void ShowTestManager() = 0;
    // Frees the test windows' shared data module when it exists (at the main window's end).
    virtual void FreeTestWindowsData() = 0;
    // Opens the unit's window, or brings forward the one already showing it, and positions it; false
    // while there are no program-unit windows.
    virtual bool OpenProgramUnit(const ProgramUnitRequest &request) = 0;
    // A new test window holding the block, its parameter grid filled from the routine's argument rows (the
    // dictionary's columns and values); false while there are no test windows.
    virtual bool OpenTestWindow(const QString &block, const QStringList &argumentColumns,
                                const QList<QVariantList> &argumentRows) = 0;
};

class NullProgramUnitServices : public ProgramUnitServices
{
public:
    bool provides(ProgramUnitCommand) const override { return false; }
    void ShowPUTemplateWizard(TObjectTypeWj) override {}
    void NewProgramWindow(const QString &) override {}
    void NewTestWndFromObj(const QString &) override {}
    void ShowTestManager() override {}
    void FreeTestWindowsData() override {}
    bool OpenProgramUnit(const ProgramUnitRequest &) override { return false; }
    bool OpenTestWindow(const QString &, const QStringList &, const QList<QVariantList> &) override { return false; }
};

using ProgramUnits = ServiceSlot<ProgramUnitServices, NullProgramUnitServices>;
