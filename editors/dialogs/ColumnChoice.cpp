/*
 * Translates between the text of a key or index column cell and the two lists of a column picker.
 * The chosen text is cut into names in dictionary form, and the rows of the column table are
 * matched against them in that same form. Matched rows follow the order of the text and the others
 * follow their column number; ChosenColumnsText turns the chosen list back into text.
 * UnpickableColumnItems is the test to make beforehand, because SplitColumns silently drops
 * whatever matches no row.
 */
#include "editors/dialogs/ColumnChoice.h"

#include "editors/ddl/UIndexesFunc.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

QString pickerDictionaryForm(const QString &written)
{
    const QString name = written.trimmed();
    // The length test keeps a lone double quote from counting as both the opening and the closing
    // one. "MyCol" in quotes gives MyCol, while a bare mycol gives MYCOL.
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
        // The quote also goes into `current`, since pickerDictionaryForm needs it to tell a quoted
        // name from a bare one.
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

QStringList UnpickableColumnItems(const QString &chosen)
{
    static const QRegularExpression plainName(QStringLiteral("^(\"[^\"]+\"|[A-Za-z][A-Za-z0-9_$#]*)$"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList items;
    DivideString(chosen, u',', items);
    QStringList unpickable;
    for (const QString &item : std::as_const(items)) {
        // Blanks also separate names in a chosen list, so each word is a name of its own.
        const QStringList words = item.split(blanks, Qt::SkipEmptyParts);
        // A quoted name is tested whole, because splitting "My Col" at its blank would leave two
        // broken words. The count of two sends an item such as "A" "B" to the word test instead,
        // where each name passes by itself.
        const bool quoted = item.size() > 2 && item.startsWith(u'"') && item.endsWith(u'"') && item.count(u'"') == 2;
        const bool pickable = quoted || std::all_of(words.begin(), words.end(), [](const QString &word) {
            return plainName.match(word).hasMatch() && word.compare(u"ASC", Qt::CaseInsensitive) != 0
                   && word.compare(u"DESC", Qt::CaseInsensitive) != 0;
        });
        if (!pickable)
            unpickable.append(item);
    }
    return unpickable;
}

ColumnChoice SplitColumns(DataSet &columns, const QString &chosen)
{
    const QStringList wanted = ChosenDictionaryNames(chosen);
    // COLUMN_ID is optional and looked up with a null result in mind; the other two fields are
    // required.
    const Field *idField = columns.findField(QStringLiteral("COLUMN_ID"));
    const int nameField = columns.fieldByName(QStringLiteral("COLUMN_NAME")).index();
    const int commentField = columns.fieldByName(QStringLiteral("COMMENTS")).index();
    ColumnChoice choice;
    QList<std::pair<qsizetype, PickerColumn>> chosenAt;
    // Every row, whatever a grid's filter or sort over the table shows.
    for (int row = 0; row < columns.storedRowCount(); ++row) {
        // Without COLUMN_ID the table's own order numbers its columns.
        PickerColumn column{idField ? qRound(columns.storedValueAt(row, idField->index()).toDouble()) : row + 1,
                            columns.storedValueAt(row, nameField).toString().trimmed(),
                            columns.storedValueAt(row, commentField).toString()};
        // The first occurrence decides: for the text "B, A, B" the row B gets position 0 and A
        // gets position 1, so B is listed once, ahead of A.
        const qsizetype position = wanted.indexOf(pickerDictionaryForm(column.name));
        if (position >= 0)
            chosenAt.append({position, std::move(column)});
        else
            choice.available.append(std::move(column));
    }
    // The stable sort leaves rows with equal ids in their stored order.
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
