/*
 * Tests a database link and words the outcome as a report, and shows the DDL of two objects in a
 * merge window. CheckValidDBLink checks the form of the name, has testLink query the far side
 * through RunWithBreak, and builds its text from the LinkTest that comes back. CompareObjectsDdl
 * collects both DDL texts before it opens the window, with captions from MergeDisplayName.
 */
#include "objects/operations/ObjectTools.h"

#include "core/names/ObjectNames.h"
#include "core/services/ObjectServices.h"
#include "objects/operations/DictionaryRows.h"
#include "objects/operations/ObjectDdl.h"
#include "platform/oracle/driver/OracleError.h"
#include "shell/connections/WaitCursor.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/datamodules/BreakableCall.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"

#include <QApplication>
#include <QRegularExpression>

namespace {

// A link name goes into SQL as it stands only when it cannot be anything but a link name.
bool isLinkName(const QString &name)
{
    // The anchors and the "+" make the whole name count: SALES.WORLD passes, while an empty name,
    // a blank or a quote fails. The name is pasted into SQL text because a link cannot be a bind
    // variable.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_$#.@]+$"));
    return form.match(name).hasMatch();
}

struct LinkTest
{
    // Empty means success; CheckValidDBLink chooses "Successful" or "Failed" from this field
    // alone.
    QString error;
    QString globalName;
    QString banner;
};

// Reads the link's far side inside a savepoint that is rolled back; on a worker, touching only the
// session. A break ends the read with ORA-01013, which the test reports as its error.
LinkTest testLink(OracleSession &session, const QString &DBLinkName)
{
    static const QString savepoint = QStringLiteral("tesmora_Test_DBLink");
    LinkTest result;
    try {
        session.savepoint(savepoint);
        // arg() fills both %1 markers, so link X gives global_name@X and v$version@X. The rownum
        // test keeps one row, since v$version holds several banner lines.
        const DictionaryRows rows = ReadRows(
            session, QStringLiteral("select g.global_name, v.banner from global_name@%1 g, v$version@%1 v where rownum=1").arg(DBLinkName));
        if (!rows.isEmpty()) {
            result.globalName = rows.rows.first().value(0).toString();
            result.banner = rows.rows.first().value(1).toString();
        }
    } catch (const OracleError &failure) {
        result.error = failure.message();
        // ORA-00942 means that the far side answered but hides one of the views from this user. A
        // read of dual then decides; if it works, the test succeeds with no name or banner, and
        // the report leaves those lines out.
        if (failure.code() == 942) {
            result.error.clear();
            try {
                ReadRows(session, QStringLiteral("select 1 from dual@") + DBLinkName);
            } catch (const OracleError &second) {
                result.error = second.message();
            }
        }
    }
    try {
        // Runs after success and failure alike; work the session did before the savepoint stays
        // pending.
        session.rollbackToSavepoint(savepoint);
    } catch (const OracleError &) {
        // No savepoint was set (the session refused it): nothing to undo.
    }
    return result;
}

} // namespace

QString CheckValidDBLink(const QString &DBLinkName)
{
    if (!DM || !DM->OraSessionMain.isConnected())
        return {};
    LinkTest test;
    if (!isLinkName(DBLinkName)) {
        test.error = QStringLiteral("\"%1\" is not a valid database link name.").arg(DBLinkName);
    } else {
        OracleSession &session = DM->OraSessionMain;
        // The lambda writes to the local test, which is read right after this call, so it must
        // have finished by then.
        RunWithBreak(session, QStringLiteral("Test Database Link"), QStringLiteral("Testing database link %1...").arg(DBLinkName),
                     [&] { test = testLink(session, DBLinkName); });
    }
    QString report = QStringLiteral("DBLink name : ") + DBLinkName + QStringLiteral("\r\n");
    report += QStringLiteral("Connection  : ") + (test.error.isEmpty() ? QStringLiteral("Successful") : QStringLiteral("Failed"))
              + QStringLiteral("\r\n");
    if (!test.error.isEmpty())
        report += QStringLiteral("Error       : ") + test.error + QStringLiteral("\r\n");
    if (!test.globalName.isEmpty())
        report += QStringLiteral("DB Name     : ") + test.globalName + QStringLiteral("\r\n");
    if (!test.banner.isEmpty())
        report += QStringLiteral("DB Version  : ") + test.banner + QStringLiteral("\r\n");
    // Cuts the last CR LF, whichever line came last.
    while (!report.isEmpty() && report.back().isSpace())
        report.chop(1);
    return report;
}

QString MergeDisplayName(const QString &typeText, const QString &owner, const QString &name)
{
    return typeText.toLower() + u' ' + GetFullVariantObjName(owner, name);
}

bool ComparableObjectKinds(TObjectTypeWj first, TObjectTypeWj second)
{
    const auto isTableKind = [](TObjectTypeWj ft) {
        return ft == wjTable || ft == wjIndOrgTable || ft == wjPartitionedTable || ft == wjPartitionedIndOrgTable;
    };
    return first == second || (isTableKind(first) && isTableKind(second));
}

void CompareObjectsDdl(const ComparedObject &first, const ComparedObject &second)
{
    QString firstDdl;
    QString secondDdl;
    {
        // The inner block ends the wait cursor before the merge window opens. Pending events are
        // handled first, as fetching the DDL then occupies this thread.
        const WaitCursor wait;
        QApplication::processEvents();
        firstDdl = GetDDLForObj(first.type, first.owner, first.name, first.dbLink);
        secondDdl = GetDDLForObj(second.type, second.owner, second.name, second.dbLink);
    }
    ObjectOps::get().ShowMergeWindow2(MergeDisplayName(first.typeText, first.owner, first.name),
                                      MergeDisplayName(second.typeText, second.owner, second.name), firstDdl,
                                      secondDdl, {});
}
