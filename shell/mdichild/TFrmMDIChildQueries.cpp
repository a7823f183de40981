// The small query services every task window offers on its session.
#include "shell/mdichild/TFrmMDIChild.h"

#include "core/data/TMemTableEhHelper.h"
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/sqltext/DdlText.h"
#include "platform/data/MemTable.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TUseDBAViews.h"
#include "shell/mdichild/ObjectErrorsTable.h"
#include "shell/mdichild/QueryForOneCall.h"
#include "shell/mdichild/TriggerErrorLines.h"

#include <QScopeGuard>

namespace {

// Opens the query and returns column 0 of its first row as text. A result without rows gives a
// null QString, so callers must accept an empty answer as normal. An OracleError from open()
// passes through: InitSID catches it, the SelectSQLText overloads let it reach their caller.
QString firstValue(OracleQuery &query)
{
    query.open();
    return query.isEmpty() ? QString() : query.value(0).toString();
}

} // namespace

// Does nothing once a non-zero SID is known, so repeated calls cost no query.
void TFrmMDIChild::InitSID(OracleSession &session)
{
    if (CurrentSID() != 0 || !showsSessionNumber())
        return;
    // A run holds the session (another window's, on a shared one): the window opens at once and
    // reads its SID when the run has ended.
    if (SessionRuns::instance().isRunning(&session)) {
        readSidAfterRun();
        return;
    }
    // Version 10 and up asks userenv('sid') directly; version 9 and below finds the session's row
    // in v$session through its audit id.
    const QueryForOneCall call(OraQuery1, &session,
                               GetOracleVersion() > 9
                                   ? QStringLiteral("select userenv('sid') from dual")
                                   : QStringLiteral("select sid from v$session where audsid = userenv('SESSIONID')"));
    try {
        // toInt() turns an empty answer into 0, the same value that the check at the top takes for
        // a SID not yet read.
        m_listed->setSid(firstValue(OraQuery1).toInt());
    } catch (const OracleError &) {
        // Without a SID the captions carry no prefix.
    }
}

// A null session means the window's own OraSession1. Errors from the statement are not caught
// here, and no commit follows it.
void TFrmMDIChild::ExecuteSQLCommand(const QString &cmd, OracleSession *session)
{
    const QueryForOneCall call(OraQuery1, session ? session : OraSession1, cmd);
    OraQuery1.execute();
}

QString TFrmMDIChild::SelectSQLText(const QString &sql)
{
    const QueryForOneCall call(OraQuery1, nullptr, sql);
    return firstValue(OraQuery1);
}

// Runs on the caller's query when one is given, otherwise on the window's shared OraQuery1.
QString TFrmMDIChild::SelectSQLText(const QString &sql, const QStringList &paramsNames,
                                    const QVariantList &paramsValues, OracleSession *session, OracleQuery *query)
{
    OracleQuery &target = query ? *query : OraQuery1;
    // A window that is not owned works on the main session, whatever session the caller passed. In
    // an owned window the argument counts, and null falls back to OraSession1.
    if (!m_owned)
        session = &DM->OraSessionMain;
    const QueryForOneCall call(target, session ? session : OraSession1, sql);
    // The parameters belong to the SQL text set by the line above and must be in place before
    // firstValue opens the query.
    SetQueryParams(target.command(), paramsNames, paramsValues);
    return firstValue(target);
}

// Joins column 0 of all rows into one text, with addChars between the rows.
QString TFrmMDIChild::SelectSQLTextFull(const QString &sql, const QStringList &paramsNames,
                                        const QVariantList &paramsValues, const QString &addChars, OracleQuery *query)
{
    OracleQuery &target = query ? *query : OraQuery1;
    const QueryForOneCall call(target, nullptr, sql);
    SetQueryParams(target.command(), paramsNames, paramsValues);
    QString text;
    // Each row is added with addChars in front, and the final mid() cuts off the leading one. With
    // "," and the rows a and b the loop builds ",a,b" and the result is "a,b". Without rows the
    // text stays empty, and an empty addChars cuts nothing.
    target.open();
    for (target.first(); !target.eof(); target.next())
        text += addChars + target.value(0).toString();
    return text.mid(addChars.size());
}

// Tries the source views from the narrowest to the widest and rebuilds a create script from the
// text found. An empty result means that the source could not be read or that an argument was
// missing.
QString TFrmMDIChild::GetObjectScriptText(const QString &objectType, const QString &objectOwner,
                                          const QString &objectName, const QString &objectDBLink)
{
    if (objectType.isEmpty() || objectOwner.isEmpty() || objectName.isEmpty())
        return {};
    OracleQuery *query = objectType == u"PACKAGE" || objectType == u"PACKAGE BODY" ? &DM->Q_PackageScripts : &OraQuery1;
    const QString allViews = DM->TS.GetText(QStringLiteral("GetSourceText"));
    const QStringList allNames = {QStringLiteral("t"), QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("DBLink")};
    // The link goes in as a MacroValue, unlike the plain values beside it; without a link an empty
    // QVariant takes its place.
    const QVariantList allValues = {objectType, objectOwner, objectName, objectDBLink.isEmpty() ? QVariant() : QVariant::fromValue(MacroValue::dbLink(objectDBLink))};
    QString text;
    // The user's own local objects are read with the shorter statement, which takes just type and
    // name. Another owner or a database link needs the statement with all four parameters.
    if (objectOwner != DM->User || !objectDBLink.isEmpty()) {
        text = SelectSQLTextFull(allViews, allNames, allValues, {}, query);
    } else {
        text = SelectSQLTextFull(DM->TS.GetText(QStringLiteral("GetSourceTextUser")),
                                 {QStringLiteral("t"), QStringLiteral("n")}, {objectType, objectName}, {}, query);
    }
    // An empty text also leads here for the user's own objects, which is why the four-parameter
    // names and values are built before the branch. The replacement is case-sensitive: the stored
    // statement must spell all_source in lower case to be redirected.
    if (text.isEmpty() && UseDBAViews.GetDBA_Source_available()) {
        try {
            text = SelectSQLTextFull(QString(allViews).replace(QLatin1String("all_source"), QLatin1String("dba_source")),
                                     allNames, allValues, {}, query);
        } catch (const OracleError &) {
            // Without rights on DBA_SOURCE the unit stays unreadable.
        }
    }
    if (text.isEmpty())
        return {};
    // The stored text begins with the type word(s); a Java source with its own text.
    if (objectType != u"JAVA SOURCE")
        text.remove(0, objectType.size());
    // For "PACKAGE BODY" the step above has cut 12 characters, so the text now starts right after
    // the type words. The owner is passed on just when NeedAddOwner asks for it.
    return GetFullCreateOrReplaceScript(objectType, NeedAddOwner(objectOwner) ? objectOwner : QString(), objectName,
                                        text);
}

void TFrmMDIChild::GetErrors(MemTable &errors, const QString &triggerText, const QString &objectType,
                             const QString &objectOwner, const QString &objectName, OracleSession *session)
{
    const ObjectErrorsQuery errorsQuery = ObjectErrorsQueryOf(objectType, objectOwner, objectName);
    const QueryForOneCall call(OraQuery1, session, errorsQuery.sql);
    SetQueryParams(OraQuery1.command(), errorsQuery.names, errorsQuery.values);
    try {
        OraQuery1.open();
    } catch (const OracleError &error) {
        ShowError(error.message());
    }
    // Trigger errors get a line offset worked out from the trigger's text. It stays 0 for other
    // types and when there are no error rows.
    const int lineOffset
        = objectType == u"TRIGGER" && !OraQuery1.isEmpty() ? TriggerErrorLineOffset(triggerText) : 0;

    // Controls attached to the table stay quiet while it is filled and edited row by row. The
    // guard switches them on again on every way out, exceptions included.
    errors.disableControls();
    const auto enable = qScopeGuard([&errors] { errors.enableControls(); });
    TMemTableEhHelper::LoadFromDS(errors, OraQuery1);
    const int attribute = errors.fieldByName(QStringLiteral("ATTRIBUTE")).index();
    const int line = errors.fieldByName(QStringLiteral("LINE")).index();
    for (errors.first(); !errors.eof(); errors.next()) {
        errors.edit();
        errors.setValue(attribute, errors.value(attribute).toString().toLower());
        if (lineOffset != 0)
            errors.setValue(line, errors.value(line).toInt() + lineOffset);
        errors.post();
    }
    // The loop ends behind the last row, so the cursor goes back to the first error.
    errors.first();
}
