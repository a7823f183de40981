#pragma once

#include "core/services/ServiceSlot.h"

#include <QString>

// What the shell, panels and other windows call to open command windows.
class CmdWindowServices
{
public:
    virtual ~CmdWindowServices() = default;

    // A new command window, made active.
    virtual void NewCmdWindow() = 0;
    // A new command window with the text on its Editor page.
    virtual void NewCmdWindowWithText(const QString &text) = 0;
    // A new command window with the file on its Editor page, run at once.
    virtual void NewCmdWindowWithFileAndExecute(const QString &fileName) = 0;
};

class NullCmdWindowServices : public CmdWindowServices
{
public:
    void NewCmdWindow() override {}
    void NewCmdWindowWithText(const QString &) override {}
    void NewCmdWindowWithFileAndExecute(const QString &) override {}
};

using CmdWindows = ServiceSlot<CmdWindowServices, NullCmdWindowServices>;
