#include "editors/scheduler/DigIntervalList.h"

#include <QRegularExpression>
#include <algorithm>

namespace DigIntervalList {

QStringList items(int start, int finish, bool leadingZero)
{
    QStringList numbers;
    const int width = leadingZero ? int(QString::number(finish).size()) : 0;
    for (int number = start; number <= finish; ++number)
        numbers.append(QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0')));
    return numbers;
}

QList<int> tickedPositions(const QString &value, int start, int finish)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QList<int> positions;
    for (const QString &part : value.split(separators, Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int number = part.toInt(&isNumber);
        if (isNumber && number >= start && number <= finish && !positions.contains(number - start))
            positions.append(number - start);
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

QString joined(const QStringList &ticked)
{
    return ticked.join(QStringLiteral(", "));
}

} // namespace DigIntervalList
