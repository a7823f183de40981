#pragma once

#include "core/services/ServiceSlot.h"

#include <QList>
#include <QString>

// What the preferences need of the data-access layer: the installed Oracle homes and their client
// libraries. The data-access layer registers the implementation; without one no home is known.
struct OracleHomeInfo
{
    QString name;
    QString path;
    QString clientLibrary; // the client library inside the home, empty when the home has none
};

class OracleHomeServices
{
public:
    virtual ~OracleHomeServices() = default;

    // In the order the data-access layer lists them.
    virtual QList<OracleHomeInfo> installedHomes() const = 0;
    // The tnsnames.ora of the home the program would use when none is chosen; empty when unknown.
    virtual QString currentTnsFilePath() const = 0;
};

class NullOracleHomeServices : public OracleHomeServices
{
public:
    QList<OracleHomeInfo> installedHomes() const override { return {}; }
    QString currentTnsFilePath() const override { return {}; }
};

using InstalledOracleHomes = ServiceSlot<OracleHomeServices, NullOracleHomeServices>;
