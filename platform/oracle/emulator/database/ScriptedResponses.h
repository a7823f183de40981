#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <optional>

// A canned answer for statements matching a pattern, so that tests can stage what a real server
// would do: rows, out values, an Oracle error with its offset, a slow call, a lost connection.
struct ScriptedResponse
{
    QRegularExpression pattern; // searched in the statement text; make it case-insensitive as needed

    QStringList columns;         // a query's select list; its rows below
    QList<QList<QVariant>> rows;
    QMap<QString, QVariant> outBinds; // by bind name, without ":"
    qint64 rowsProcessed = 0;

    int errorCode = 0;           // raised as "ORA-nnnnn: errorText" when not 0
    QString errorText;
    bool asWarning = false;      // a logon succeeds and reports the error as its warning
    int errorOffset = -1;

    int delayMs = 0;             // before answering; a break ends the wait with ORA-01013
    bool loseConnection = false; // the session dies with ORA-03113 (and ORA-03114 after)

    int times = -1;              // how many statements it answers; -1 for all
};

// The responses staged on a database; the first matching one answers. A logon without a password
// change is offered to them as the text "LOGON <USER>". Thread-safe.
class ScriptedResponses
{
public:
    void add(const ScriptedResponse &response);
    void clear();
    // Whether some response would answer `sql`, without using it up.
    bool matches(const QString &sql) const;
    // The response for `sql`, counted as used.
    std::optional<ScriptedResponse> take(const QString &sql);

private:
    mutable QMutex m_mutex;
    QList<ScriptedResponse> m_responses;
};
