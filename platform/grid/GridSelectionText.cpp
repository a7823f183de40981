/*
 * Turns selected grid cells into tab-separated clipboard text, reads such text back, and sums or
 * counts a selection. Writing and reading share one quoting rule, so a change to clipboardCell()
 * needs its counterpart in GridCellsOfText(). The functions keep no state and only read the model:
 * display texts for copying, edit values for the aggregate.
 */
#include "platform/grid/GridSelectionText.h"

#include "platform/data/Decimal.h"

#include <QAbstractItemModel>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

QString clipboardCell(const QString &text)
{
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))
        && !text.contains(QLatin1Char('"')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Goes by the stored type, not by whether a conversion would work: a string "12" is no number
// here.
std::optional<double> numberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return value.value<Decimal>().toDouble();
        return std::nullopt;
    }
}

} // namespace

QString GridSelectionText(const QAbstractItemModel &model, const QModelIndexList &cells)
{
    // The map gives ascending rows whatever order the cells were selected in.
    QMap<int, QSet<int>> rows; // row -> selected columns
    QSet<int> columnSet;
    for (const QModelIndex &cell : cells) {
        rows[cell.row()].insert(cell.column());
        columnSet.insert(cell.column());
    }
    QList<int> columns(columnSet.cbegin(), columnSet.cend());
    std::sort(columns.begin(), columns.end());
    QStringList lines;
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        QStringList line;
        // Columns are the union over all rows, so lines stay aligned: row 0 column 1 "a" and row 2
        // column 3 "b" give "a", tab and then tab, "b"; row 1 gets no line.
        for (const int column : columns)
            line.append(row->contains(column)
                            ? clipboardCell(model.data(model.index(row.key(), column), Qt::DisplayRole).toString())
                            : QString());
        lines.append(line.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n'));
}

QList<QStringList> GridCellsOfText(const QString &text)
{
    QList<QStringList> lines;
    QStringList line;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c != u'"')
                cell += c;
            else if (i + 1 < text.size() && text.at(i + 1) == u'"')
                cell += text.at(++i);
            else
                quoted = false;
        } else if (c == u'"' && cell.isEmpty()) {
            // A quote opens quoting only at the start of a cell, so 5" stays as typed.
            quoted = true;
        } else if (c == u'\t') {
            line.append(std::exchange(cell, {}));
        } else if (c == u'\n' || c == u'\r') {
            // A CR LF pair counts as one line break; skipping the LF avoids an extra empty line.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            line.append(std::exchange(cell, {}));
            lines.append(std::exchange(line, {}));
        } else {
            cell += c;
        }
    }
    // Ends a last line that has no line break; "a" and a tab give two cells, the second empty.
    if (!cell.isEmpty() || !line.isEmpty())
        lines.append(line << cell);
    return lines;
}

QString GridSelectionAggregate(const QAbstractItemModel &model, const QModelIndexList &cells)
{
    if (cells.size() < 2)
        return {};
    double sum = 0;
    int values = 0;
    bool numbers = true;
    for (const QModelIndex &cell : cells) {
        const QVariant value = model.data(cell, Qt::EditRole);
        if (!value.isValid() || value.isNull())
            continue;
        ++values;
        if (const std::optional<double> number = numberOf(value))
            sum += *number;
        else
            numbers = false;
    }
    // Fifteen digits hide binary rounding: 0.1 + 0.2 shows as 0.3. With nothing but nulls the
    // result is "Count = 0".
    if (numbers && values > 0)
        return QStringLiteral("Sum = ") + QLocale().toString(sum, 'g', 15);
    return QStringLiteral("Count = ") + QString::number(values);
}
