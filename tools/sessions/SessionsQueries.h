#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The statements and texts of the session browser, apart from its widgets.

// The user sessions (background processes have no user name).
extern const QString kSessionsSql;
// The grid's columns in their default order, and whether each shows at first.
struct SessionColumn
{
    const char *field;
    bool shown;
};
const QList<SessionColumn> &SessionColumns();

// The detail panel's tabs in order; the first shows nothing.
enum class SessionDetail { Hide, Cursors, SQLText, Statistics, Locks, LongOps };
inline constexpr int kSessionDetailCount = 6;

// A detail tab's query: its text and, per bind, the session row's field that gives the value.
struct SessionDetailQuery
{
    const char *caption;
    QString sql;
    // Bind name and source field; a number binds as a floating-point value unless `asText`.
    struct Bind
    {
        const char *name;
        const char *field;
        bool asText;
    };
    QList<Bind> binds;
    bool rawAsHex = false;
};
const SessionDetailQuery &DetailQueryFor(SessionDetail tab);

// The error the session query gave, as the user reads it.
QString SessionsQueryErrorText(const QString &message);

QString KillQuestion(int sessions);
QString KillStatement(qint64 sid, qint64 serial);

// Trace levels of event 10046; 0 switches the trace off.
QString TraceBlock(qint64 sid, qint64 serial, int level);
QString TraceDoneText(int level);
QString TraceErrorText(const QString &message);
