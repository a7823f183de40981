/*
 * Builds the dictionary statements that sum segment sizes, runs those for a table, and formats
 * byte counts. ReadSegmentTotals turns a SegmentRequest into statement text and binds, reads one
 * row of sums and adds the LOB sums when asked. Text and binds must agree, because `:o` is in the
 * table statement only for another owner. The index functions stand apart and run nothing
 * themselves.
 */
#include "editors/table/TableStatistics.h"

#include "core/sqltext/StatementText.h"
#include "objects/operations/DictionaryRows.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// The link is appended straight to the view name, so it must be empty or bring its own `@`.
QString segmentView(const SegmentRequest &request)
{
    return (request.otherOwner ? QStringLiteral("sys.dba_segments") : QStringLiteral("sys.user_segments")) + request.dbLink;
}

// USER_SEGMENTS has no OWNER column, so the condition goes only with the DBA view. `alias`
// includes its dot: "s." gives ` and s.owner = :o`.
QString ownerCondition(const SegmentRequest &request, const char *alias)
{
    return request.otherOwner ? QStringLiteral(" and %1owner = :o").arg(QLatin1StringView(alias)) : QString();
}

// Pairs by position with bindValues, so a change of order or condition belongs in both.
QStringList bindNames(const SegmentRequest &request)
{
    return request.otherOwner ? QStringList{QStringLiteral("n"), QStringLiteral("o")} : QStringList{QStringLiteral("n")};
}

QVariantList bindValues(const SegmentRequest &request)
{
    return request.otherOwner ? QVariantList{request.table, request.owner} : QVariantList{request.table};
}

// A sum over no segments still returns one row, of nulls, which count as 0. The sums have no
// alias, so they are taken by position: bytes, then extents.
SegmentTotals totalsOf(const DictionaryRows &rows)
{
    if (rows.isEmpty())
        return {};
    return {rows.value(0, rows.columns.value(0)).toLongLong(), rows.value(0, rows.columns.value(1)).toLongLong()};
}

} // namespace

QString TableSegmentsSql(const SegmentRequest &request)
{
    const QString name = request.indexOrganized
                             ? QStringLiteral("(select index_name from sys.all_indexes") + request.dbLink
                                   + QStringLiteral(" where table_name = :n and index_type = 'IOT - TOP'")
                                   + (request.otherOwner ? QStringLiteral(" and owner = :o") : QString()) + u')'
                             : QStringLiteral(":n");
    const QString types = request.indexOrganized
                              ? QStringLiteral("'INDEX', 'INDEX PARTITION', 'INDEX SUBPARTITION', 'LOBINDEX'")
                              : QStringLiteral("'TABLE', 'TABLE PARTITION', 'TABLE SUBPARTITION'");
    return QStringLiteral("select sum(bytes), sum(extents) from ") + segmentView(request)
           + QStringLiteral(" where segment_name in ") + (request.indexOrganized ? name : u'(' + name + u')')
           + QStringLiteral(" and segment_type in (") + types + u')' + ownerCondition(request, "");
}

QString LobSegmentsSql(const SegmentRequest &request)
{
    // The owner is a condition here whichever view is read, so ReadSegmentTotals binds both `:o`
    // and `:n` for this statement.
    const QString condition = QStringLiteral(" where table_owner = :o and table_name = :n");
    return QStringLiteral("select sum(s.bytes), sum(s.extents) from ") + segmentView(request)
           + QStringLiteral(" s, (select segment_name, index_name from sys.all_lobs") + request.dbLink
           + QStringLiteral(" where owner = :o and table_name = :n union all select lob_partition_name, lob_indpart_name "
                            "from sys.all_lob_partitions")
           + request.dbLink + condition
           + QStringLiteral(" union all select lob_subpartition_name, lob_indsubpart_name from sys.all_lob_subpartitions")
           + request.dbLink + condition
           + QStringLiteral(") l where (s.segment_name = l.segment_name or s.segment_name = l.index_name)")
           + ownerCondition(request, "s.");
}

SegmentTotals ReadSegmentTotals(OracleSession &session, const SegmentRequest &request)
{
    SegmentTotals totals =
        totalsOf(ReadRows(session, TableSegmentsSql(request), bindNames(request), bindValues(request)));
    if (request.includeLobs) {
        const SegmentTotals lobs = totalsOf(ReadRows(session, LobSegmentsSql(request), {QStringLiteral("o"), QStringLiteral("n")},
                                                     {request.owner, request.table}));
        totals.bytes += lobs.bytes;
        totals.extents += lobs.extents;
    }
    return totals;
}

// Needs at least one name, since an empty list would give `in()`, which is not valid SQL. An index
// without a segment gets no row in the result.
QString IndexSizesSql(const QStringList &indexes, const QString &otherOwner, const QString &dbLink)
{
    QStringList literals;
    for (const QString &index : indexes)
        literals.append(SqlStringLiteral(index));
    const bool other = !otherOwner.isEmpty();
    return QStringLiteral("select segment_name, sum(bytes) from ")
           + (other ? QStringLiteral("dba_segments") : QStringLiteral("user_segments")) + dbLink
           + QStringLiteral(" where segment_name in(") + literals.join(u',') + QStringLiteral(") ")
           + (other ? QStringLiteral("and owner = ") + SqlStringLiteral(otherOwner) : QString())
           + QStringLiteral(" group by segment_name");
}

QString IndexSizeText(const QString &bytes)
{
    bool ok = false;
    const qint64 n = bytes.trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto scaled = [&](double unit, const char *suffix) -> QString {
        QString text = locale.toString(double(n) / unit, 'f', 2);
        // Cuts trailing zeros together with the separator before them: with a decimal point,
        // `1.50` becomes `1.5` and `10.00` becomes `10`, while `1.05` stays.
        text.remove(QRegularExpression(QStringLiteral("\\D?0+$")));
        return text + QLatin1StringView(suffix);
    };
    // The limits are exclusive: exactly 1073741824 bytes falls through to the next unit and shows
    // as `1024 MB`.
    if (n > (qint64(1) << 30))
        return scaled(double(qint64(1) << 30), " GB");
    if (n > (qint64(1) << 20))
        return scaled(double(qint64(1) << 20), " MB");
    if (n <= 1024)
        return QString::number(n) + QStringLiteral(" b");
    return scaled(1024.0, " KB");
}
