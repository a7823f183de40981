/*
 * Keeps an in-memory table of chosen statistics and turns two readings of their counters into the
 * cost of one run. reset lays out the rows, takeBefore stores the first reading in Total, and
 * takeAfter subtracts that Total from the second reading to get Last. The order matters, because
 * Total is the one place where the earlier reading is kept.
 */
#include "sqlwindows/statistics/SessionStatistics.h"

#include "platform/data/Field.h"

namespace {

// These positions must match the order of the addField calls in the constructor.
enum StatisticsField { sfID, sfParameter, sfLast, sfTotal };

} // namespace

SessionStatistics::SessionStatistics()
{
    MT_Statistics.setObjectName(QStringLiteral("MT_Statistics"));
    MT_Statistics.addField({QStringLiteral("ID"), FieldKind::Integer});
    MT_Statistics.addField({QStringLiteral("Parameter"), FieldKind::String, 500});
    MT_Statistics.addField({QStringLiteral("Last"), FieldKind::Float});
    MT_Statistics.addField({QStringLiteral("Total"), FieldKind::Float});
    MT_Statistics.open();
}

void SessionStatistics::reset(const QList<StatisticParam> &chosen)
{
    MT_Statistics.emptyTable();
    for (const StatisticParam &param : chosen)
        MT_Statistics.appendRow({param.id, param.name, QVariant(), QVariant()});
    MT_Statistics.first();
}

void SessionStatistics::clear()
{
    MT_Statistics.emptyTable();
}

void SessionStatistics::takeBefore(const QHash<int, double> &values)
{
    update(values, false);
}

void SessionStatistics::takeAfter(const QHash<int, double> &values)
{
    update(values, true);
}

void SessionStatistics::update(const QHash<int, double> &values, bool after)
{
    // The loop moves the table's own cursor, so the current row is remembered here and restored at
    // the end.
    const int current = MT_Statistics.recNo();
    for (int row = 1; row <= MT_Statistics.recordCount(); ++row) {
        MT_Statistics.setRecNo(row);
        const auto value = values.constFind(MT_Statistics.field(sfID).asInteger());
        if (value == values.cend())
            continue;
        MT_Statistics.edit();
        // Last has to be computed before Total is overwritten: with 100 stored and 130 read, Last
        // becomes 30 and Total 130.
        if (after)
            MT_Statistics.field(sfLast).setValue(*value - MT_Statistics.field(sfTotal).asFloat());
        MT_Statistics.field(sfTotal).setValue(*value);
        MT_Statistics.post();
    }
    if (current > 0)
        MT_Statistics.setRecNo(current);
}

QString SessionStatistics::numberList(const QList<StatisticParam> &chosen)
{
    QStringList numbers;
    for (const StatisticParam &param : chosen)
        numbers << QString::number(param.id);
    return numbers.join(u',');
}

const QList<int> &DefaultStatisticNumbers()
{
    static const QList<int> numbers = {11, 16, 75, 86, 370, 371, 375, 376, 377, 589, 590, 591};
    return numbers;
}
