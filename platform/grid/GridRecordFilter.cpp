#include "platform/grid/GridRecordFilter.h"

#include <algorithm>

#include "platform/grid/GridFilterCondition.h"

#include <tuple>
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
    if (conditions.empty() && search.isEmpty())
        return {};
    return [conditions = std::move(conditions), search, searchedFields](const RecordRef &record) {
        for (const auto &[field, kind, condition] : conditions)
            if (!condition.matches(kind, record.value(field)))
                return false;
        if (search.isEmpty())
            return true;
        return std::any_of(searchedFields.cbegin(), searchedFields.cend(), [&](int field) {
            return record.value(field).toString().contains(search, Qt::CaseInsensitive);
        });
    };
}
