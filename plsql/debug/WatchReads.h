#pragma once

#include "core/utils/MyDictionary.h"
#include "plsql/debug/DebugServerCalls.h"
#include "plsql/debug/ExtVarSettings.h"
#include "plsql/debug/WatchValues.h"

#include <optional>
#include <vector>

// The watch list's reads on the debugger session, run on the debugger's worker. On a unit page
// (namespace above 0) values are read at the unit's level first, and in the stopped frames when
// none of them was found there.
class WatchReads
{
public:
    WatchReads(const DebugServerCalls &calls, std::optional<DebugUnitRef> unit);

    // One round trip (two when the unit-level read finds nothing) for all "name;format" entries.
    QList<WatchValues::BatchValue> readValues(const QStringList &entries) const;
    // The value text (or message) of one variable; an element such as arr(i + 1) is read with
    // its index evaluated.
    QString readValue(const QString &name, const QString &format) const;
    // The result code and index list of a collection.
    std::pair<int, QString> readIndexes(const QString &name) const;
    // Assigns the value as a quoted literal, which the server converts to the variable's type; the
    // result code (5: the value does not fit).
    int assign(const QString &name, const QString &value) const;

    int roundTrips() const { return m_roundTrips; }

private:
    const DebugServerCalls &m_calls;
    std::optional<DebugUnitRef> m_unit;
    mutable int m_roundTrips = 0;
};

// The assignment statement that sets a variable to a text: name := 'text'; quotes doubled.
QString AssignmentStatement(const QString &name, const QString &value);

// What a refresh of the watch list asks the server: the identifiers of index expressions, the
// watches with index expressions and the plain watches (all as "name;format" entries), and the
// collections to list.
struct WatchRefreshRequest
{
    QStringList identifiers;
    QStringList expressionEntries;
    QStringList entries;
    struct Collection
    {
        QString id;
        QString name;
        TCollectionSettings settings;
    };
    std::vector<Collection> collections;
};

// What it got: identifier values by name, watch values by entry, and per collection either an
// error text or its index count and the element indexes to show.
struct WatchRefreshResult
{
    TMyDictionary identifierValues;
    TMyDictionary values;
    struct Collection
    {
        QString id;
        QString error;
        int count = 0;
        QList<int> elements;
        qint64 moreElements = 0; // asked for but beyond the refresh's limit
    };
    std::vector<Collection> collections;
    int roundTrips = 0;
};

WatchRefreshResult ReadWatchRefresh(const WatchReads &reads, const WatchRefreshRequest &request);

// The name of a collection's element row.
QString ElementName(const QString &collection, int index);
