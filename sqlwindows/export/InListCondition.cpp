#include "sqlwindows/export/InListCondition.h"

namespace {

const QString NullLiteral = QStringLiteral("Null");

QString nullMatch(const QStringList &names, const QStringList &values)
{
    QStringList parts;
    for (qsizetype i = 0; i < names.size(); ++i)
        parts.append(values.at(i) == NullLiteral ? QString(names.at(i) + QStringLiteral(" is null"))
                                                 : QString(names.at(i) + QStringLiteral(" = ") + values.at(i)));
    return parts.size() == 1 ? parts.constFirst() : QString(u'(' + parts.join(QStringLiteral(" and ")) + u')');
}

} // namespace

QString InListCondition(const QStringList &names, const QList<QStringList> &tuples, const InListLayout &layout)
{
    const bool several = names.size() > 1;
    const QString head = several ? QString(u'(' + names.join(QStringLiteral(", ")) + u')') : names.value(0);
    QStringList conditions;
    QStringList items;
    const auto closeList = [&] {
        if (!items.isEmpty())
            conditions.append(head + layout.open + items.join(layout.separator) + layout.close);
        items.clear();
    };
    QStringList nullConditions;
    for (const QStringList &tuple : tuples) {
        if (tuple.contains(NullLiteral)) {
            nullConditions.append(nullMatch(names, tuple));
            continue;
        }
        items.append(several ? QString(u'(' + tuple.join(QStringLiteral(", ")) + u')') : tuple.value(0));
        if (items.size() == MaxInListItems)
            closeList();
    }
    closeList();
    conditions += nullConditions;
    if (conditions.size() <= 1)
        return conditions.value(0);
    return u'(' + conditions.join(layout.orJoin) + u')';
}
