/*
 * Builds one predicate from a grid's filter row and its search text: a record passes when it meets
 * each column condition and, if there is search text, at least one searched field shows it.
 * Conditions are parsed once here, and the predicate owns its copies, so it keeps no reference to
 * the data set but is tied to the field numbers and kinds of this moment.
 */
#include "platform/grid/GridRecordFilter.h"

#include "platform/data/FieldValue.h"
#include "platform/grid/GridFilterCondition.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

RecordFilter GridRecordFilter(const DataSet &dataSet, const QHash<int, QString> &textsByField,
                              const QString &searchText, const QList<int> &searchedFields)
{
    std::vector<std::tuple<int, FieldKind, GridFilterCondition>> conditions;
    for (auto it = textsByField.cbegin(); it != textsByField.cend(); ++it) {
        if (it.value().isEmpty() || it.key() < 0 || it.key() >= dataSet.fieldCount())
            continue;
        const FieldKind kind = dataSet.field(it.key()).kind();
        conditions.emplace_back(it.key(), kind, GridFilterCondition::parse(it.value(), kind));
    }
    const QString search = searchText.trimmed();
    // With nothing to test, a default RecordFilter goes back in place of one that passes each
    // record.
    if (conditions.empty() && search.isEmpty())
        return {};
    // What the user sees in a cell is what the search finds: the field's display text, not the value's own.
    std::vector<std::pair<int, FieldKind>> searched;
    for (const int field : searchedFields) {
        if (field >= 0 && field < dataSet.fieldCount())
            searched.emplace_back(field, dataSet.field(field).kind());
    }
    return [conditions = std::move(conditions), search, searched = std::move(searched)](const RecordRef &record) {
        for (const auto &[field, kind, condition] : conditions)
            if (!condition.matches(kind, record.value(field)))
                return false;
        if (search.isEmpty())
            return true;
        // A search with no valid searched field passes no record, as any_of is false on an empty
        // range.
        return std::any_of(searched.cbegin(), searched.cend(), [&](const std::pair<int, FieldKind> &field) {
            return displayText(field.second, record.value(field.first)).contains(search, Qt::CaseInsensitive);
        });
    };
}
