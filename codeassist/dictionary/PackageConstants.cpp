/*
 * Finds the value of a package constant by reading the package specification as text; the database
 * never evaluates the expression. IsStrConstant splits the dotted name, settles on a package
 * through the cached list of the user's objects or through a dictionary query, then passes the
 * specification's lines to constantValue. The queries run on datasets shared through DM, so each
 * use replaces the previous command and closes the dataset after its rows are copied out.
 */
#include "codeassist/dictionary/PackageConstants.h"

#include "core/data/TOraDataSetHelper.h"
#include "core/names/ObjectNames.h"
#include "core/sqltext/TextSearch.h"
#include "platform/data/Field.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TUseDBAViews.h"

namespace {

struct PackageName
{
    QString owner;
    QString name;
};

QString normalized(const QString &part)
{
    return DeleteKavichki(AnsiUpperCaseForObjNameIgnoreCase(part));
}

// Assigning an empty SqlCommand leaves no parameter of the dataset's previous query behind.
// Callers pass showingErrors as false when they have another view to turn to: the dataset is then
// opened directly, so that a failure can reach them as an exception.
void runQuery(OracleQuery &query, const QString &sql, const QStringList &names, const QVariantList &values,
              bool showingErrors)
{
    query.close();
    query.command() = SqlCommand();
    query.setSql(sql);
    SetQueryParams(query.command(), names, values);
    showingErrors ? TOraDataSetHelper::OpenSafe(query) : query.open();
}

// A missing Name or Type column counts as not found, which sends IsStrConstant on to the
// dictionary query.
bool userHasPackage(const QString &name)
{
    const MemTable &objects = DM->MT_CurrentUserObjects;
    const Field *nameField = objects.findField(QStringLiteral("Name"));
    const Field *typeField = objects.findField(QStringLiteral("Type"));
    if (!nameField || !typeField)
        return false;
    for (int row = 0; row < objects.recordCount(); ++row) {
        if (objects.valueAt(row, typeField->index()).toString().compare(u"package", Qt::CaseInsensitive) == 0
            && objects.valueAt(row, nameField->index()).toString().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The package named by the first part (the user's) or by the first two (owner.package).
std::optional<PackageName> findPackage(const QString &first, const QString &second)
{
    OracleQuery &query = DM->OraQuery1;
    // One query covers both readings of the name. PKG.C asks for the user's package PKG or for
    // package C of owner PKG; SCOTT.PKG.C asks for the user's package SCOTT or for package PKG of
    // owner SCOTT.
    UseDBAViews.openWithFallback(DBAView::Objects, [&](bool useDBAView) {
        const QString sql = QStringLiteral("select owner, object_name from sys.%1 where object_type = 'PACKAGE' "
                                           "and ((owner = :u and object_name = :p1) or (owner = :p1 and object_name = :p2))")
                                .arg(useDBAView ? QLatin1String("dba_objects") : QLatin1String("all_objects"));
        runQuery(query, sql, {QStringLiteral("u"), QStringLiteral("p1"), QStringLiteral("p2")},
                 {DM->User, first, second}, !useDBAView);
    });
    std::vector<PackageName> rows;
    // Two rows already show that both readings exist, so no more are fetched.
    for (query.first(); !query.eof() && rows.size() < 2; query.next())
        rows.push_back({query.value(0).toString(), query.value(1).toString()});
    query.close();
    if (rows.empty())
        return std::nullopt;
    // When both readings match a package, owner.package is taken.
    if (rows.size() == 2)
        return PackageName{first, second};
    return rows.front();
}

QStringList specificationLines(const PackageName &package)
{
    OracleQuery &query = DM->Q_PackageScripts;
    const auto read = [&query] {
        QStringList lines;
        // A source row may carry its line feed or several lines. "x := 1;" with a line feed at its
        // end gives that line and an empty one, which constantValue passes over.
        for (query.first(); !query.eof(); query.next())
            lines += query.value(0).toString().split(u'\n');
        query.close();
        return lines;
    };
    const QString type = QStringLiteral("PACKAGE");
    // For the connected user's package this result is final, even when it has no lines.
    if (package.owner == DM->User) {
        runQuery(query, DM->TS.GetText(QStringLiteral("GetSourceTextUser")), {QStringLiteral("t"), QStringLiteral("n")},
                 {type, package.name}, true);
        return read();
    }
    const QStringList names{QStringLiteral("t"), QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("DBLink")};
    const QVariantList values{type, package.owner, package.name, QVariant()};
    const QString allSource = DM->TS.GetText(QStringLiteral("GetSourceText"));
    runQuery(query, allSource, names, values, true);
    QStringList lines = read();
    // all_source lists only what the user may see, so an empty result is tried again on
    // dba_source. The same statement is used with the view's name swapped, which is why names and
    // values fit both. An OracleError marks the view unavailable, so later calls skip this step,
    // and the empty list is returned.
    if (lines.isEmpty() && UseDBAViews.available(DBAView::Source)) {
        try {
            runQuery(query, QString(allSource).replace(QLatin1String("all_source"), QLatin1String("dba_source"),
                                                       Qt::CaseInsensitive),
                     names, values, false);
            lines = read();
        } catch (const OracleError &) {
            UseDBAViews.markUnavailable(DBAView::Source);
        }
    }
    return lines;
}

// The value of the first declaration line of the constant: after ":=", up to ";".
QString constantValue(const QStringList &lines, const QString &constant)
{
    for (const QString &line : lines) {
        // The constant's name, ":=" and ";" must stand on one line; a declaration spread over
        // several lines is passed over. The line is put in upper case because IsStrConstant passes
        // the name that way.
        if (!line.contains(QLatin1String(":=")) || !line.contains(u';') || line.trimmed().startsWith(QLatin1String("--"))
            || FindText(line.toUpper(), constant, true, true) < 1)
            continue;
        // "C_MAX constant number := 10; -- limit" leaves " 10; -- limit" here, which is cut at the
        // first ";" and trimmed to "10".
        QString value = line.mid(line.indexOf(QLatin1String(":=")) + 2);
        const qsizetype end = value.indexOf(u';');
        if (end >= 0)
            value.truncate(end);
        value = value.trimmed();
        if (value.endsWith(u';'))
            value.chop(1);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

} // namespace

bool IsStrConstant(const QString &FromPackageOwner, const QString &str, QString &ConstValue)
{
    // Cleared before the checks, so a false result leaves no old value behind.
    ConstValue.clear();
    // One or two dots mean two or three parts, so parts[0] and parts[1] exist below.
    const qsizetype dots = str.count(u'.');
    if (!DM || !DM->OraSessionMain.isConnected() || dots < 1 || dots > 2)
        return false;
    const QStringList parts = str.split(u'.');
    const QString first = normalized(parts[0]);
    const QString second = normalized(parts[1]);
    const QString constant = parts.last().trimmed().toUpper();

    std::optional<PackageName> package;
    // The cached list describes the connected user only, so it can answer only when
    // FromPackageOwner is that user.
    if (FromPackageOwner == DM->User && userHasPackage(first))
        package = PackageName{DM->User, first};
    else
        package = findPackage(first, second);
    if (!package)
        return false;
    ConstValue = constantValue(specificationLines(*package), constant);
    return !ConstValue.isEmpty();
}
