#include "objects/ddlhistory/DDLHistoryScript.h"

#include "core/names/ObjectNames.h"
#include "core/sqltext/StatementText.h"
#include "core/texts/TextsStore.h"

const std::array<DDLHistoryEvent, kDDLHistoryEventCount> &DDLHistoryEvents()
{
    static const std::array<DDLHistoryEvent, kDDLHistoryEventCount> events = {{
        {"CBAlter", "Alter", "alter", false, false},
        {"CBCreate", "Create", "create", false, false},
        {"CBDrop", "Drop", "drop", false, false},
        {"CBLogOn", "LogOn", "logon", false, false},
        {"CBServerError", "Server Error", "servererror", false, false},
        {"CBStartup", "Startup", "startup", false, true},
        {"CBGrant", "Grant", "grant", false, false},
        {"CBRevoke", "Revoke", "revoke", false, false},
        {"CBAnalyze", "Analyze", "analyze", false, false},
        {"CBComment", "Comment", "comment", false, false},
        {"CBRename", "Rename", "rename", false, false},
        {"CBTruncate", "Truncate", "truncate", false, false},
        {"CBLogOff", "LogOff", "logoff", true, false},
        {"CBShutdown", "Shutdown", "shutdown", true, true},
    }};
    return events;
}

bool IsDDLHistoryEventChosen(const DDLHistorySetup &setup, int event)
{
    return setup.events.at(size_t(event)) && (setup.databaseLevel || !DDLHistoryEvents().at(size_t(event)).databaseOnly);
}

namespace {

QString eventWords(const DDLHistorySetup &setup, bool before)
{
    QStringList words;
    for (int event = 0; event < kDDLHistoryEventCount; ++event) {
        if (DDLHistoryEvents().at(size_t(event)).before == before && IsDDLHistoryEventChosen(setup, event))
            words.append(QString::fromLatin1(DDLHistoryEvents().at(size_t(event)).word));
    }
    return words.join(QStringLiteral(" or "));
}

QString monitoringTest(const DDLHistorySetup &setup)
{
    if (!setup.databaseLevel || setup.monitoredUsers.isEmpty())
        return {};
    QStringList literals;
    for (const QString &user : setup.monitoredUsers)
        literals.append(SqlStringLiteral(user));
    return QStringLiteral("if ora_dict_obj_owner not in (") + literals.join(QStringLiteral(", "))
        + QStringLiteral(") then return; end if;");
}

QString trigger(const DDLHistorySetup &setup, const TTextsStoreEh &texts, bool before)
{
    QString text = texts.GetText(QStringLiteral("Create_trigger_ddl_history"));
    QString on = QStringLiteral("on ")
        + (setup.databaseLevel ? QStringLiteral("database") : GetTriggersOwner(setup) + QStringLiteral(".schema"));
    if (setup.createDisabled)
        on += QStringLiteral(" disable");
    const QString exclusions = !before && setup.ignoreSystemAndTemporaryOperations
        ? texts.GetText(QStringLiteral("ddl_history_trigger_except_actions"))
        : QString();
    text.replace(QLatin1String("&before_after_ddl"),
                 (before ? QStringLiteral("before ") : QStringLiteral("after ")) + eventWords(setup, before));
    text.replace(QLatin1String("&on_database_schema"), on);
    text.replace(QLatin1String("&before_after_name"), before ? QStringLiteral("_before") : QStringLiteral("_after"));
    text.replace(QLatin1String("&trigger_owner"), GetTriggersOwner(setup));
    text.replace(QLatin1String("&exceptions"), QStringLiteral("exception when others then null;"));
    text.replace(QLatin1String("&except_actions"), exclusions);
    text.replace(QLatin1String("&schemas_for_monitoring"), monitoringTest(setup));
    return text;
}

} // namespace

bool NeedTriggerBefore(const DDLHistorySetup &setup)
{
    return !eventWords(setup, true).isEmpty();
}

bool NeedTriggerAfter(const DDLHistorySetup &setup)
{
    return !eventWords(setup, false).isEmpty();
}

QString DDLHistoryOwnerName(const DDLHistorySetup &setup)
{
    return setup.databaseLevel || setup.schema.isEmpty() ? setup.currentUser : setup.schema;
}

QString GetTriggersOwner(const DDLHistorySetup &setup)
{
    return AnsiUpperCaseForObjNameIgnoreCase(DDLHistoryOwnerName(setup));
}

QString GenerateTriggersScript(const DDLHistorySetup &setup, const TTextsStoreEh &texts, bool tableExists)
{
    const bool before = NeedTriggerBefore(setup);
    const bool after = NeedTriggerAfter(setup);
    QString script;
    if (before)
        script = trigger(setup, texts, true);
    if (after) {
        if (before)
            script += QStringLiteral("\r\n/\r\n\r\n");
        script += trigger(setup, texts, false);
    }
    if (script.isEmpty() || tableExists)
        return script;
    // The triggers insert into the table and sequence of their own schema, so both go there.
    QString table = texts.GetText(QStringLiteral("create_table_ddl_history"));
    table.replace(QLatin1String("&owner"), GetTriggersOwner(setup));
    table.replace(QLatin1String("&trigger_owner"), GetTriggersOwner(setup));
    return table + QStringLiteral("\r\n\r\n") + script;
}
