#include "objects/operations/ObjectTools.h"

#include "core/names/ObjectNames.h"
#include "core/services/ObjectServices.h"
#include "objects/operations/DictionaryRows.h"
#include "objects/operations/ObjectDdl.h"
#include "platform/oracle/driver/OracleError.h"
#include "shell/connections/WaitCursor.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"

#include <QApplication>
#include <QRegularExpression>

namespace {

// A link name goes into SQL as it stands only when it cannot be anything but a link name.
bool isLinkName(const QString &name)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_$#.@]+$"));
    return form.match(name).hasMatch();
}

} // namespace

QString CheckValidDBLink(const QString &DBLinkName)
{
    if (!DM || !DM->OraSessionMain.isConnected())
        return {};
    QString error;
    QString globalName;
    QString banner;
    if (!isLinkName(DBLinkName)) {
        error = QStringLiteral("\"%1\" is not a valid database link name.").arg(DBLinkName);
    } else {
        ExecuteSQLCommandDM_Safe(QStringLiteral("savepoint tesmora_Test_DBLink"));
        try {
            const DictionaryRows rows = ReadDictionaryRows(
                QStringLiteral("select g.global_name, v.banner from global_name@%1 g, v$version@%1 v where rownum=1")
                    .arg(DBLinkName));
            if (!rows.isEmpty()) {
                globalName = rows.rows.first().value(0).toString();
                banner = rows.rows.first().value(1).toString();
            }
        } catch (const OracleError &failure) {
            error = failure.message();
            if (failure.code() == 942) {
                error.clear();
                try {
                    ReadDictionaryRows(QStringLiteral("select 1 from dual@") + DBLinkName);
                } catch (const OracleError &second) {
                    error = second.message();
                }
            }
        }
        ExecuteSQLCommandDM_Safe(QStringLiteral("rollback to savepoint tesmora_Test_DBLink"));
    }
    QString report = QStringLiteral("DBLink name : ") + DBLinkName + QStringLiteral("\r\n");
    report += QStringLiteral("Connection  : ") + (error.isEmpty() ? QStringLiteral("Successful") : QStringLiteral("Failed"))
              + QStringLiteral("\r\n");
    if (!error.isEmpty())
        report += QStringLiteral("Error       : ") + error + QStringLiteral("\r\n");
    if (!globalName.isEmpty())
        report += QStringLiteral("DB Name     : ") + globalName + QStringLiteral("\r\n");
    if (!banner.isEmpty())
        report += QStringLiteral("DB Version  : ") + banner + QStringLiteral("\r\n");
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
        const WaitCursor wait;
        QApplication::processEvents();
        firstDdl = GetDDLForObj(first.type, first.owner, first.name, first.dbLink);
        secondDdl = GetDDLForObj(second.type, second.owner, second.name, second.dbLink);
    }
    ObjectOps::get().ShowMergeWindow2(MergeDisplayName(first.typeText, first.owner, first.name),
                                      MergeDisplayName(second.typeText, second.owner, second.name), firstDdl,
                                      secondDdl, {});
}
