#include "editors/dialogs/ColumnChoice.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <algorithm>

namespace {

QString pickerDictionaryForm(const QString &written)
{
    const QString name = written.trimmed();
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        return name.mid(1, name.size() - 2);
    return name.toUpper();
}

} // namespace

QStringList ChosenDictionaryNames(const QString &chosen)
{
    QStringList names;
    QString current;
    bool quoted = false;
    const auto flush = [&] {
        if (!current.isEmpty())
            names.append(pickerDictionaryForm(current));
        current.clear();
    };
    for (const QChar c : chosen) {
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && (c == u',' || c.isSpace())) {
            flush();
            continue;
        }
        current.append(c);
    }
    flush();
    return names;
}

ColumnChoice SplitColumns(DataSet &columns, const QString &chosen)
{
    const QStringList wanted = ChosenDictionaryNames(chosen);
    const int recNo = columns.recNo();
    const RecordFilter filter = columns.filter();
    columns.setFilter({});
    const Field *idField = columns.findField(QStringLiteral("COLUMN_ID"));
    const int nameField = columns.fieldByName(QStringLiteral("COLUMN_NAME")).index();
    const int commentField = columns.fieldByName(QStringLiteral("COMMENTS")).index();
    ColumnChoice choice;
    QList<std::pair<qsizetype, PickerColumn>> chosenAt;
    for (int row = 0; row < columns.recordCount(); ++row) {
        // Without COLUMN_ID the table's own order numbers its columns.
        PickerColumn column{idField ? qRound(columns.valueAt(row, idField->index()).toDouble()) : row + 1,
                            columns.valueAt(row, nameField).toString().trimmed(),
                            columns.valueAt(row, commentField).toString()};
        const qsizetype position = wanted.indexOf(pickerDictionaryForm(column.name));
        if (position >= 0)
            chosenAt.append({position, std::move(column)});
        else
            choice.available.append(std::move(column));
    }
    columns.setFilter(filter);
    if (recNo > 0 && recNo <= columns.recordCount())
        columns.setRecNo(recNo);
    std::stable_sort(choice.available.begin(), choice.available.end(),
                     [](const PickerColumn &a, const PickerColumn &b) { return a.id < b.id; });
    std::stable_sort(chosenAt.begin(), chosenAt.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[position, column] : chosenAt)
        choice.chosen.append(std::move(column));
    return choice;
}

QString ChosenColumnsText(const QList<PickerColumn> &chosen)
{
    QStringList names;
    for (const PickerColumn &column : chosen)
        names.append(column.name);
    return names.join(QStringLiteral(", "));
}
