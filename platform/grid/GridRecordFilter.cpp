#include "platform/grid/GridRecordFilter.h"

#include "platform/grid/GridFilterCondition.h"

#include <tuple>
#include <vector>

RecordFilter GridRecordFilter(const DataSet &dataSet, const QHash<int, QString> &textsByField)
{
    std::vector<std::tuple<int, FieldKind, GridFilterCondition>> conditions;
    for (auto it = textsByField.cbegin(); it != textsByField.cend(); ++it) {
        if (it.value().isEmpty() || it.key() < 0 || it.key() >= dataSet.fieldCount())
            continue;
        const FieldKind kind = dataSet.field(it.key()).kind();
        conditions.emplace_back(it.key(), kind, GridFilterCondition::parse(it.value(), kind));
    }
    if (conditions.empty())
        return {};
    return [conditions = std::move(conditions)](const RecordRef &record) {
        for (const auto &[field, kind, condition] : conditions)
            if (!condition.matches(kind, record.value(field)))
                return false;
        return true;
    };
}
