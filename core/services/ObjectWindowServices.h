#pragma once

#include "core/services/ServiceSlot.h"

// What the main window calls to open the object library's task windows.
class ObjectWindowServices
{
public:
    virtual ~ObjectWindowServices() = default;

    // A new "Find Database Objects" window, made active.
    virtual void ShowFindDatabaseObjects() = 0;
    // A new "Invalid Objects" window, filled.
    virtual void ShowInvalidObjects() = 0;
    // A new "DDL History" window.
    virtual void ShowDDLHistory() = 0;
};

class NullObjectWindowServices : public ObjectWindowServices
{
public:
    void ShowFindDatabaseObjects() override {}
    void ShowInvalidObjects() override {}
    void ShowDDLHistory() override {}
};

using ObjectWindows = ServiceSlot<ObjectWindowServices, NullObjectWindowServices>;
