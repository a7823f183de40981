#include "objects/ddlhistory/DDLHistoryObjects.h"

#include "core/names/ObjectNames.h"
#include "objects/ddlhistory/DDLHistoryScript.h"
#include "objects/operations/DictionaryRows.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/script/OracleScript.h"
#include "shell/datamodules/SessionRoutines.h"

DDLHistoryObjects::DDLHistoryObjects(OracleSession &session, QString ownerName, QString owner)
    : m_session(session)
    , m_ownerName(std::move(ownerName))
    , m_owner(std::move(owner))
{
}

QString DDLHistoryObjects::qualified(const QString &name) const
{
    return m_owner + u'.' + name;
}

void DDLHistoryObjects::execute(const QString &sql) const
{
    ExecuteSQLCommandDM(sql, &m_session);
}

bool DDLHistoryObjects::tableExists() const
{
    return !ReadRows(m_session, QStringLiteral("select 1 from sys.all_tables where owner = :owner and table_name = 'DDL_HISTORY'"),
                     {QStringLiteral("owner")}, {m_ownerName})
                .isEmpty();
}

QStringList DDLHistoryObjects::existingTriggers() const
{
    const DictionaryRows rows = ReadRows(m_session,
                                         QStringLiteral("select trigger_name from sys.all_triggers where owner = :owner "
                                                        "and trigger_name in (:before_name, :after_name) order by trigger_name desc"),
                                         {QStringLiteral("owner"), QStringLiteral("before_name"), QStringLiteral("after_name")},
                                         {m_ownerName, kDDLHistoryTriggerBefore, kDDLHistoryTriggerAfter});
    QStringList names;
    for (qsizetype row = 0; row < rows.rows.size(); ++row)
        names.append(rows.text(row, QStringLiteral("TRIGGER_NAME")));
    return names;
}

QString DDLHistoryObjects::compileErrors(const QString &trigger) const
{
    const DictionaryRows rows = ReadRows(m_session,
                                         QStringLiteral("select line, position, text from sys.all_errors where owner = :owner "
                                                        "and name = :name and type = 'TRIGGER' order by sequence"),
                                         {QStringLiteral("owner"), QStringLiteral("name")}, {m_ownerName, trigger});
    QString errors;
    for (qsizetype row = 0; row < rows.rows.size(); ++row)
        errors += QStringLiteral("\r\n%1/%2 %3")
                      .arg(rows.text(row, QStringLiteral("LINE")), rows.text(row, QStringLiteral("POSITION")),
                           rows.text(row, QStringLiteral("TEXT")));
    return trigger + errors;
}

QString DDLHistoryObjects::createTriggers(const QString &script, const QStringList &triggers, bool enable)
{
    for (const QString &name : {kDDLHistoryTriggerBefore, kDDLHistoryTriggerAfter}) {
        try {
            execute(QStringLiteral("drop trigger ") + qualified(name));
        } catch (const OracleError &) {
            // Most often the trigger does not exist; the other one is dropped all the same.
        }
    }
    OracleScript runner(&m_session);
    runner.setSql(script);
    runner.execute();
    QStringList failures;
    for (const QString &name : triggers) {
        const QString status = ReadRows(m_session,
                                        QStringLiteral("select status from sys.all_objects where owner = :owner "
                                                       "and object_name = :name and object_type = 'TRIGGER'"),
                                        {QStringLiteral("owner"), QStringLiteral("name")}, {m_ownerName, name})
                                   .text(0, QStringLiteral("STATUS"));
        if (status == u"VALID") {
            if (enable)
                execute(QStringLiteral("alter trigger ") + qualified(name) + QStringLiteral(" enable"));
            continue;
        }
        failures.append(compileErrors(name));
        if (!status.isEmpty())
            execute(QStringLiteral("drop trigger ") + qualified(name));
    }
    return failures.join(QStringLiteral("\r\n\r\n"));
}

void DDLHistoryObjects::dropTable(const QStringList &triggers)
{
    for (const QString &name : triggers)
        execute(QStringLiteral("drop trigger ") + qualified(AnsiUpperCaseForObjName(name)));
    execute(QStringLiteral("drop table ") + qualified(QStringLiteral("ddl_history")));
    execute(QStringLiteral("drop sequence ") + qualified(QStringLiteral("seq_ddl_history")));
}
