#include "objects/find/FindLinesQuery.h"

namespace {

constexpr int MaxRangesPerStatement = 500; // two binds each

} // namespace

FindLinesQuery::FindLinesQuery(OracleSession *session)
    : Q_FindLines(session)
{
    Q_FindLines.setUniDirectional(true);
}

QMap<int, QString> FindLinesQuery::read(const Object &object, const QString &view, const QList<std::pair<int, int>> &ranges)
{
    const bool ownView = view.compare(QLatin1String("user_source"), Qt::CaseInsensitive) == 0;
    // The view name is one of the program's own three, never user text.
    const QString prefix = QStringLiteral("select line, text from sys.") + view.toLower() + QStringLiteral(" where ")
                           + (ownView ? QString() : QStringLiteral("owner = :o and "))
                           + QStringLiteral("name = :n and type = :t and (");
    QMap<int, QString> lines;
    for (qsizetype start = 0; start < ranges.size(); start += MaxRangesPerStatement) {
        const qsizetype count = std::min<qsizetype>(MaxRangesPerStatement, ranges.size() - start);
        QStringList conditions;
        int rows = 1;
        for (qsizetype i = 0; i < count; ++i) {
            conditions << QStringLiteral("line between :l%1 and :l%2").arg(2 * i).arg(2 * i + 1);
            rows += ranges[start + i].second - ranges[start + i].first + 1;
        }
        Q_FindLines.close();
        Q_FindLines.setSql(prefix + conditions.join(QLatin1String(" or ")) + QStringLiteral(") order by 1"));
        if (!ownView)
            Q_FindLines.paramByName(QStringLiteral("o")).value = object.owner;
        Q_FindLines.paramByName(QStringLiteral("n")).value = object.name;
        Q_FindLines.paramByName(QStringLiteral("t")).value = object.type;
        for (qsizetype i = 0; i < count; ++i) {
            Q_FindLines.paramByName(QStringLiteral("l%1").arg(2 * i)).value = ranges[start + i].first;
            Q_FindLines.paramByName(QStringLiteral("l%1").arg(2 * i + 1)).value = ranges[start + i].second;
        }
        Q_FindLines.setFetchRows(rows);
        Q_FindLines.open();
        for (; !Q_FindLines.eof(); Q_FindLines.next())
            lines.insert(Q_FindLines.value(0).toInt(), Q_FindLines.value(1).toString());
        Q_FindLines.close();
    }
    return lines;
}

QMap<int, QString> FindLinesQuery::readForRow(const Object &object, const QString &connectedUser,
                                              const QList<std::pair<int, int>> &ranges, QString &view)
{
    const bool ownObject = object.owner == connectedUser;
    view = ownObject ? QStringLiteral("user_source") : QStringLiteral("all_source");
    QMap<int, QString> lines = read(object, view, ranges);
    if (!lines.isEmpty() || ownObject)
        return lines;
    try {
        // The object may be visible only through the DBA views.
        lines = read(object, QStringLiteral("dba_source"), ranges);
        view = QStringLiteral("dba_source");
    } catch (const std::exception &) {
        // Without access to dba_source the lines stay not found.
    }
    return lines;
}
