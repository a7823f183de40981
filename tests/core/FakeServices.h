#pragma once

#include "core/services/HelperPreferences.h"
#include "core/services/SessionServices.h"

#include <memory>

// A connected user and the helper preferences as a test sets them; uninstalled again at the end of the test.
class FakeSession : public SessionServices
{
public:
    QString user;
    bool connected = false;
    int cacheClears = 0;

    QString User() const override { return user; }
    bool Connected() const override { return connected; }
    void ClearCasheUserObjects() override { ++cacheClears; }
};

class FakePreferences : public HelperPreferences
{
public:
    bool alwaysAddOwner = false;
    ByteCharPrecision byteChar = ByteCharPrecision::OnlyChar;

    bool AlwaysAddOwner() const override { return alwaysAddOwner; }
    ByteCharPrecision ByteCharPrecisionMode() const override { return byteChar; }
};

class InstalledFakes
{
public:
    InstalledFakes()
    {
        auto sessionFake = std::make_unique<FakeSession>();
        auto preferencesFake = std::make_unique<FakePreferences>();
        session = sessionFake.get();
        preferences = preferencesFake.get();
        MainSession::install(std::move(sessionFake));
        HelperPrefs::install(std::move(preferencesFake));
    }
    ~InstalledFakes()
    {
        MainSession::install(nullptr);
        HelperPrefs::install(nullptr);
    }
    InstalledFakes(const InstalledFakes &) = delete;
    InstalledFakes &operator=(const InstalledFakes &) = delete;

    FakeSession *session;
    FakePreferences *preferences;
};
