#pragma once

#include "core/services/ServiceSlot.h"

#include <QString>

// What the core helpers need of the main session's data module.
class SessionServices
{
public:
    virtual ~SessionServices() = default;

    // The connected user as the session reports it; empty when not connected.
    virtual QString User() const = 0;

    // Whether the main session is connected.
    virtual bool Connected() const = 0;

    // Forgets the code assistant's cached list of the user's objects (after CREATE or DROP).
    virtual void ClearCasheUserObjects() = 0;
};

class NullSessionServices : public SessionServices
{
public:
    QString User() const override { return {}; }
    bool Connected() const override { return false; }
    void ClearCasheUserObjects() override {}
};

using MainSession = ServiceSlot<SessionServices, NullSessionServices>;
