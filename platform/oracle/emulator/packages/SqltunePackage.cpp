#include "platform/oracle/emulator/packages/SqltunePackage.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"

namespace {

QString report(RoutineContext &c)
{
    const int sid = c.argument(0).toInt();
    const bool html = c.argument(2).toString().compare(u"HTML", Qt::CaseInsensitive) == 0;
    // The session's last statement that was not a report itself.
    const QList<JournalEntry> entries = c.session().database().journal().entries();
    const JournalEntry *last = nullptr;
    for (auto it = entries.crbegin(); it != entries.crend() && !last; ++it) {
        if (it->sessionId == sid && !it->sql.contains(QLatin1StringView("report_sql_monitor"), Qt::CaseInsensitive))
            last = &*it;
    }
    QStringList lines{QStringLiteral("SQL Monitoring Report"), QString()};
    if (!last) {
        lines << QStringLiteral("No statement of session %1 was monitored.").arg(sid);
    } else {
        lines << QStringLiteral("SQL Text") << QStringLiteral("------------------------------") << last->sql.trimmed() << QString()
              << QStringLiteral("Global Information") << QStringLiteral("------------------------------")
              << QStringLiteral(" Status              :  %1").arg(last->errorCode == 0 ? QStringLiteral("DONE") : QStringLiteral("DONE (ERROR)"))
              << QStringLiteral(" Session             :  %1 (%2)").arg(last->userName).arg(sid)
              << QStringLiteral(" SQL Execution Start :  %1").arg(last->time.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")));
        if (last->errorCode != 0)
            lines << QStringLiteral(" Error               :  ORA-%1").arg(last->errorCode, 5, 10, QLatin1Char('0'));
    }
    if (!html)
        return lines.join(u'\n');
    return QStringLiteral("<html><body><pre>") + lines.join(u'\n').toHtmlEscaped() + QStringLiteral("</pre></body></html>");
}

} // namespace

void registerSqltunePackage(EmulatorDatabase &database)
{
    database.registerRoutine(QStringLiteral("DBMS_SQLTUNE.REPORT_SQL_MONITOR"),
                             {{QStringLiteral("SESSION_ID"), QStringLiteral("SESSION_SERIAL"), QStringLiteral("TYPE"),
                               QStringLiteral("REPORT_LEVEL")},
                              {false, false, false, false},
                              true,
                              [](RoutineContext &c) -> QVariant { return report(c); }});
}
