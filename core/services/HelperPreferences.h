#pragma once

#include "core/services/ServiceSlot.h"

// How column type labels write the byte/char length qualifier of VARCHAR2, VARCHAR and CHAR.
enum class ByteCharPrecision { OnlyChar, Always, Never };

// The preferences that the core helpers read; the settings store provides them.
class HelperPreferences
{
public:
    virtual ~HelperPreferences() = default;

    // "Always add owner name": owners are written before every object name.
    virtual bool AlwaysAddOwner() const = 0;

    virtual ByteCharPrecision ByteCharPrecisionMode() const = 0;
};

// The preferences' defaults.
class DefaultHelperPreferences : public HelperPreferences
{
public:
    bool AlwaysAddOwner() const override { return false; }
    ByteCharPrecision ByteCharPrecisionMode() const override { return ByteCharPrecision::OnlyChar; }
};

using HelperPrefs = ServiceSlot<HelperPreferences, DefaultHelperPreferences>;
