#pragma once

#include "editors/ddl/TableDef.h"

#include <QDate>
#include <QTime>
#include <optional>

// A materialized view as its editor's form holds it: plain data, names in written form. The boxes'
// texts stay texts ("Default" included), as the script writes them.
struct MViewDef
{
    QString owner;
    QString name;
    bool exists = false;
    // Basic Info
    bool buildDeferred = false;
    bool onPrebuiltTable = false;
    bool withReducedPrecision = false;
    bool enableQueryRewrite = false;
    bool forUpdate = false;
    bool parallel = false;
    QString degree = QStringLiteral("Default");
    QString instances = QStringLiteral("Default");
    bool compressEnabled = true;
    bool compress = false;
    QString compressFor; // "", Basic, OLTP, Archive High, Archive Low, Query High, Query Low
    bool cache = false;
    bool logging = false;
    bool rowMovement = false;
    bool usingIndex = false;
    QString lastRefresh;
    QString lastRefreshErrors;
    // Refresh Info: the mode is Complete, Fast, Force or Newer (never refreshed).
    QString refreshMode = QStringLiteral("Newer");
    bool onCommit = false;
    bool onDemand = false;
    bool refreshWith = false;
    bool withRowid = false; // else with primary key
    bool usingTrustedConstraints = false;
    bool startWith = false;
    QDate startDate;
    bool startTime = false;
    QTime startTimeOfDay;
    bool next = false;
    QString nextText;
    // Attributes
    bool physicalAttributes = true;
    QString pctFree = QStringLiteral("Default");
    QString pctUsed = QStringLiteral("Default");
    QString iniTrans = QStringLiteral("Default");
    QString maxTrans = QStringLiteral("Default");
    QString tablespace;
    QString query;
    QString comment;
    QList<TableIndex> indexes;
};

// The refresh mode a dictionary TYPE selects: the item of the same name, NEVER as Newer (the item that
// writes NEVER REFRESH); empty for any other.
QString RefreshModeOfType(const QString &type);

// The materialized view, its container table's attributes and its comment, read on `session` (safe
// on a worker); none when the dictionary has no such materialized view.
std::optional<MViewDef> LoadMViewDef(const TableSource &source, const DdlContext &context);
