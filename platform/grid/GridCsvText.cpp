/*
 * Writes a grid's titles and rows as CSV text, going through one helper for both so that columns
 * and quoting stay the same on each line. The header gives the columns, while the rows are the
 * model's, top to bottom, including rows a view hides.
 */
#include "platform/grid/GridCsvText.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <functional>

namespace {

QString csvCell(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // Quotes are doubled before the outer pair goes on: 5" pipe, long becomes "5"" pipe, long".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString GridCsvText(const QAbstractItemModel &model, const QHeaderView &header)
{
    QList<int> columns;
    for (int visual = 0; visual < header.count(); ++visual)
        if (const int column = header.logicalIndex(visual); !header.isSectionHidden(column))
            columns.append(column);

    QString text;
    const auto appendLine = [&text, &columns](const std::function<QString(int)> &cell) {
        QStringList cells;
        for (const int column : std::as_const(columns))
            cells.append(csvCell(cell(column)));
        text += cells.join(u',') + QStringLiteral("\r\n");
    };
    appendLine([&model](int column) { return model.headerData(column, Qt::Horizontal).toString(); });
    for (int row = 0; row < model.rowCount(); ++row)
        appendLine([&model, row](int column) { return model.index(row, column).data().toString(); });
    return text;
}
