#pragma once

#include "core/services/SessionServices.h"

// What core reads of the main session, answered by `DM` while it exists.
class DMSessionServices : public SessionServices
{
public:
    QString User() const override;
    bool Connected() const override;
    void ClearCasheUserObjects() override;
};
