#include "objects/operations/ObjectChanges.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectEditorDialogServices.h"
#include "core/services/ObjectServices.h"
#include "core/sqltext/StatementText.h"
#include "objects/operations/GeneratedText.h"
#include "objects/operations/TFrmRenameCopy.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/statement/OracleSql.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/connections/WaitCursor.h"
#include "shell/datamodules/BreakableCall.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QDialog>
#include <QScopeGuard>

namespace {

QString ownerDot(const QString &owner)
{
    return owner.isEmpty() ? QString() : GetEngName(owner) + u'.';
}

QString packageCall(const char *routine, const QString &owner, const QString &name)
{
    return QStringLiteral("begin %1 (%2); end;")
        .arg(QLatin1String(routine), SqlStringLiteral(ownerDot(owner) + GetEngName(name)));
}

bool isPublic(const QString &owner)
{
    return owner.compare(QStringLiteral("PUBLIC"), Qt::CaseInsensitive) == 0;
}

// The table of a constraint's extra value: its type letter, "_" and the table as the dictionary spells it.
QString constraintTable(const QString &procFunc)
{
    return GetEngName(procFunc.mid(2));
}

QString constraintStatement(const QString &owner, const QString &name, const QString &procFunc)
{
    return QStringLiteral("alter table ") + ownerDot(owner) + constraintTable(procFunc) + QStringLiteral(" drop constraint ")
           + GetEngName(name);
}

bool errorHas(const std::exception &error, const char *code)
{
    return QString::fromUtf8(error.what()).contains(QLatin1String(code));
}

void forget(const QString &name)
{
    CodeAssist::get().DeleteWordFromCache(name);
}

} // namespace

QString DropObjectStatement(TObjectTypeWj type, const QString &owner, const QString &name, const QString &procFunc,
                            bool withPurge)
{
    const QString typeText = GetObjectTypeAsTextUpper(type);
    const QString object = ownerDot(owner) + GetEngName(name);
    switch (type) {
    case wjConstraint: return constraintStatement(owner, name, procFunc);
    case wjDatabase_Link:
        if (isPublic(owner))
            return QStringLiteral("drop public ") + typeText + u' ' + GetEngName(name);
        // The statement names no owner: it would drop the connected user's link of that name.
        if (!owner.isEmpty() && DM && owner.compare(DM->User, Qt::CaseInsensitive) != 0)
            throw Error(QStringLiteral("The private database link %1 belongs to %2: only its owner can drop it.")
                            .arg(name, owner));
        return QStringLiteral("drop ") + typeText + u' ' + GetEngName(name);
    case wjChain: return packageCall("DBMS_SCHEDULER.DROP_CHAIN", owner, name);
    case wjJob: return packageCall("DBMS_SCHEDULER.DROP_JOB", owner, name);
    case wjJob_Class: return packageCall("DBMS_SCHEDULER.DROP_JOB_CLASS", owner, name);
    case wjProgram: return packageCall("DBMS_SCHEDULER.DROP_PROGRAM", owner, name);
    case wjSchedule: return packageCall("DBMS_SCHEDULER.DROP_SCHEDULE", owner, name);
    case wjWindow: return packageCall("DBMS_SCHEDULER.DROP_WINDOW", owner, name);
    case wjWindows_Group: return packageCall("DBMS_SCHEDULER.DROP_WINDOW_GROUP", owner, name);
    case wjQueue_Table: return packageCall("DBMS_AQADM.DROP_QUEUE_TABLE", owner, name);
    case wjQueue: return packageCall("DBMS_AQADM.DROP_QUEUE", owner, name);
    case wjDBMS_Job: {
        // A job is named by its number.
        bool number = false;
        name.toLongLong(&number);
        if (!number)
            throw Error(QStringLiteral("\"%1\" is not a job number.").arg(name));
        return QStringLiteral("begin DBMS_JOB.REMOVE(%1); end;").arg(name);
    }
    case wjDirectory: return QStringLiteral("drop ") + typeText + u' ' + GetEngName(name);
    case wjMaterialized_View_Log: return QStringLiteral("drop ") + typeText + QStringLiteral(" ON ") + object;
    case wjTable:
        return QStringLiteral("drop ") + typeText + u' ' + object + (withPurge ? QStringLiteral(" purge") : QString());
    default: return QStringLiteral("drop ") + typeText + u' ' + object;
    }
}

bool DropObject(TObjectTypeWj otWj, const QString &ObjectOwner, const QString &ObjectName,
                const QString &ObjectProcFunc, bool WithPurge)
{
    const QString statement = DropObjectStatement(otWj, ObjectOwner, ObjectName, ObjectProcFunc, WithPurge);
    const WaitCursor wait;
    QString retry;
    try {
        ExecuteSQLCommandDM(statement);
        forget(ObjectName);
        return true;
    } catch (const OracleError &error) {
        const QString typeText = GetObjectTypeAsTextUpper(otWj);
        const QString name = GetEngName(ObjectName);
        const QString object = ownerDot(ObjectOwner) + name;
        if (otWj == wjTable && errorHas(error, "ORA-02449")) {
            if (!UserQ(QStringLiteral("Unique/primary keys in %1 referenced by foreign keys.\r\n"
                                      "Drop %1 and referencing foreign keys?").arg(name)))
                return false;
            retry = QStringLiteral("drop ") + typeText + u' ' + object + QStringLiteral(" cascade constraints")
                    + (WithPurge ? QStringLiteral(" purge") : QString());
        } else if (otWj == wjConstraint && errorHas(error, "ORA-02273")) {
            if (!UserQ(QStringLiteral("%1 is referenced by some foreign keys.\r\nDrop %1 and referencing foreign keys?")
                           .arg(object)))
                return false;
            retry = statement + QStringLiteral(" cascade");
        } else if (otWj == wjPackage && errorHas(error, "ORA-04043")) {
            retry = QStringLiteral("drop PACKAGE BODY ") + object;
        } else if (otWj == wjUser && errorHas(error, "ORA-01922")) {
            if (!UserQ(QStringLiteral("User %1 owns one or more objects.\r\nDrop %1 and its objects?").arg(name)))
                return false;
            retry = QStringLiteral("drop user ") + name + QStringLiteral(" cascade");
        } else {
            ShowError(error.message());
        }
    }
    try {
        ExecuteSQLCommandDM(retry);
    } catch (const OracleError &error) {
        ShowError(error.message());
    }
    forget(ObjectName);
    return true;
}

bool RenameObject(TObjectTypeWj ft, const QString &AOwner, const QString &AName, QString &ANewName)
{
    ANewName = AName;
    TFrmRenameCopy dialog(QStringLiteral("New name"), QStringLiteral("Rename ") + GetObjectTypeAsTextLower(ft), AName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString newName = dialog.ResultName;
    QString statement;
    if (ft == wjTable)
        statement = QStringLiteral("alter table ") + GetEngName2(AOwner, AName) + QStringLiteral(" rename to ") + newName;
    else if (ft == wjView)
        statement = QStringLiteral("rename ")
                    + (DM && AOwner == DM->User ? GetEngName(AName) : GetEngName2(AOwner, AName)) + QStringLiteral(" to ")
                    + newName;
    else
        ShowError(QStringLiteral("Command \"Rename\" unsupported for ") + GetObjectTypeAsTextLower(ft));
    ExecuteSQLCommandDM_Safe(statement);
    ANewName = newName;
    return true;
}

bool CopyObject(TObjectTypeWj ft, const QString &AOwner, const QString &AName, bool CopyWithData)
{
    const std::optional<NewTableName> target =
        ObjectEditorDialogs::get().AskNewTableName(DM_SPR ? DM_SPR->UsersList : QStringList(), AOwner, AName);
    if (!target)
        return false;
    QString statement = QStringLiteral("create table ") + GetEngName(target->owner) + u'.' + target->name + kCrLf
                        + QStringLiteral("as select * from ") + GetEngName2(AOwner, AName);
    if (!CopyWithData)
        statement += kCrLf + QStringLiteral("where 1=0");
    CheckMainSessionConn_Abort();
    // Copying a large table's rows may take minutes: on a worker, with Break.
    ExecuteWithBreak(DM->OraSessionMain, QStringLiteral("Copy"), QStringLiteral("Copying %1...").arg(GetEngName2(AOwner, AName)),
                     statement);
    ObjectBrowser::get().RefreshObjectType(ft);
    ShowInfoMsg(QStringLiteral("Object was copied!"));
    return true;
}

bool DeleteAllRecordsCmd(const QString &AObjectType, const QString &AOwner, const QString &AName, bool WithCommit,
                         OracleSession &ASession)
{
    CheckMainSessionConn_Abort();
    if (!CheckDropObjPermission())
        return false;
    const QString type = AObjectType.toLower();
    if (!UserQ(QStringLiteral("Delete all records from ") + type + u' ' + GetFullVariantObjName(AOwner, AName)
               + u'?'))
        return false;
    const QString table = GetEngName2(AOwner, AName);
    qint64 rows = 0;
    // Deleting a large table's rows may take minutes: on a worker, with Break.
    try {
        RunWithBreak(ASession, QStringLiteral("Delete all records"), QStringLiteral("Deleting all records from %1...").arg(table),
                     [&ASession, &table, &rows, WithCommit] {
                         OracleSql del(&ASession);
                         del.setSql(QStringLiteral("delete from ") + table);
                         del.execute();
                         rows = del.rowsProcessed();
                         if (WithCommit)
                             ASession.commit();
                     });
    } catch (const OracleError &error) {
        ShowError(error.message());
    }
    ShowInfoMsg(QStringLiteral("All records from ") + type + u' ' + table + QStringLiteral(" deleted.\r\n")
                + QString::number(rows) + (rows == 1 ? QStringLiteral(" record") : QStringLiteral(" records"))
                + QStringLiteral(" processed."));
    return true;
}

void Create_dbms_ErrLog_Table(const QString &AObjectOwner, const QString &AObjectName)
{
    const QString table = ownerDot(AObjectOwner) + GetEngName(AObjectName);
    ExecuteSQLCommandDM_Safe(QStringLiteral("begin sys.dbms_errlog.create_error_log(") + SqlStringLiteral(table)
                             + QStringLiteral("); end;"));
    ObjectBrowser::get().RefreshObjectType(wjTable);
    ShowInfoMsg(QStringLiteral("The command dbms_errlog.create_error_log(") + SqlStringLiteral(table)
                + QStringLiteral(") executed"));
}
