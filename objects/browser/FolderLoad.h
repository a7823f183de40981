#pragma once

#include "core/objects/TtnData.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

// One dictionary statement of a folder load, with its bind values.
struct FolderQuery
{
    QString sql;
    QVariantMap params;
};

// What to do when a statement fails.
enum class FolderFallback {
    None,               // the error is reported
    DbaObjects,         // DBA_OBJECTS failed: mark it unavailable and read ALL_OBJECTS
    DbaJobs,            // DBA_JOBS failed: mark it unavailable and read ALL_JOBS
    UsersWithoutDba,    // ORA-00942 on DBA_USERS or DBA_ROLES: read what the user sees; other errors are reported
    UserRecycleBin,     // any failure of the DBA recycle bin: read the user's own
};

struct FolderStep
{
    FolderQuery query;
    std::optional<FolderQuery> fallback;
    FolderFallback rule = FolderFallback::None;
    bool errorShowsStatement = false; // the error text ends with the failed statement
    bool optional = false;            // a failure leaves this step empty and is not reported
};

// The statements of one folder load; most loads have one, the triggers folder a second one for the
// disabled triggers.
struct FolderLoad
{
    QList<FolderStep> steps;
    bool isEmpty() const { return steps.isEmpty(); }

    static FolderLoad single(const QString &sql, const QVariantMap &params = {})
    {
        FolderStep step;
        step.query = {sql, params};
        return {{step}};
    }
};

// What one statement returned: upper-case column names and the rows.
struct FolderRows
{
    QStringList columns;
    QList<QVariantList> rows;

    int column(const QString &name) const { return columns.indexOf(name.toUpper()); }
    QString text(const QVariantList &row, int column) const
    {
        return column >= 0 && column < row.size() ? row.at(column).toString() : QString();
    }
    QString text(const QVariantList &row, const QString &name) const { return text(row, column(name)); }
};

// What the worker brings back: one result per step, which steps ran their fallback, and the error
// that ended the load (the rows read before it are kept).
struct FolderLoadResult
{
    QList<FolderRows> results;
    QList<bool> usedFallback;
    QString error;
};

// A node a load adds: the record it copies, its caption, kind, state and picture (-1: the kind's own).
struct NodeSpec
{
    TtnData data;
    QString caption;
    TObjectTypeWj kind = wjUnknown;
    TObjectStateWj state = oswjNormal;
    int imageIndex = -1;
};
