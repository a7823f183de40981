#include "platform/grid/GridRecordFilter.h"

#include "platform/data/FieldValue.h"

#include <vector>

RecordFilter GridRecordFilter(const DataSet &dataSet, const QHash<int, QString> &textsByField)
{
    std::vector<std::pair<int, QString>> conditions;
    for (auto it = textsByField.cbegin(); it != textsByField.cend(); ++it)
        if (!it.value().isEmpty() && it.key() >= 0 && it.key() < dataSet.fieldCount())
            conditions.emplace_back(it.key(), it.value());
    if (conditions.empty())
        return {};
    std::vector<FieldKind> kinds;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        kinds.push_back(dataSet.field(i).kind());
    return [conditions = std::move(conditions), kinds = std::move(kinds)](const RecordRef &record) {
        for (const auto &[field, text] : conditions)
            if (!displayText(kinds[size_t(field)], record.value(field)).contains(text, Qt::CaseInsensitive))
                return false;
        return true;
    };
}
