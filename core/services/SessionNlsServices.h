#pragma once

#include "core/services/ServiceSlot.h"

#include <QString>
#include <optional>

// What the NLS preferences need of the main session: its date format, for the "Oracle format" choice.
class SessionNlsServices
{
public:
    virtual ~SessionNlsServices() = default;

    // NLS_DATE_FORMAT of the main session (v$nls_parameters); nullopt while it is not connected.
    // A failing query throws.
    virtual std::optional<QString> NlsDateFormat() = 0;
};

class NullSessionNlsServices : public SessionNlsServices
{
public:
    std::optional<QString> NlsDateFormat() override { return std::nullopt; }
};

using SessionNls = ServiceSlot<SessionNlsServices, NullSessionNlsServices>;
