#include "sqlwindows/ResultServerFilter.h"

#include "core/names/ObjectNames.h"
#include "platform/data/DataSet.h"
#include "platform/grid/GridFilterCondition.h"
#include "platform/oracle/driver/ColumnInfo.h"

#include <algorithm>

namespace {

using Op = GridFilterCondition::Op;

QString comparison(Op op)
{
    switch (op) {
    case Op::Equal: return QStringLiteral(" = ");
    case Op::NotEqual: return QStringLiteral(" <> ");
    case Op::Less: return QStringLiteral(" < ");
    case Op::LessEqual: return QStringLiteral(" <= ");
    case Op::Greater: return QStringLiteral(" > ");
    case Op::GreaterEqual: return QStringLiteral(" >= ");
    case Op::Like: return QStringLiteral(" like ");
    case Op::NotLike: return QStringLiteral(" not like ");
    default: return {};
    }
}

// The typed text as a LIKE pattern that finds it anywhere, its own "%", "_" and "\" taken literally.
QString containsPattern(const QString &text)
{
    QString escaped = text.toUpper();
    escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'%', QLatin1String("\\%")).replace(u'_', QLatin1String("\\_"));
    return u'%' + escaped + u'%';
}

} // namespace

ResultServerFilter ResultServerFilter::build(const DataSet &table, const QList<ColumnInfo> &columns,
                                             const QHash<int, QString> &texts)
{
    ResultServerFilter filter;
    QList<int> fields = texts.keys();
    std::sort(fields.begin(), fields.end());
    QStringList tests;
    for (const int field : std::as_const(fields)) {
        const QString &text = texts.value(field);
        if (text.trimmed().isEmpty() || field < 0 || field >= table.fieldCount())
            continue;
        const GridFilterCondition condition = GridFilterCondition::parse(text, table.field(field).kind());
        const QString name = GetEngName(table.field(field).name());
        if (condition.op == Op::IsNull || condition.op == Op::IsNotNull) {
            tests.append(name + (condition.op == Op::IsNull ? QStringLiteral(" is null") : QStringLiteral(" is not null")));
            continue;
        }
        BindValue bind;
        bind.name = QStringLiteral("TESMORA_FILTER_%1").arg(filter.binds.size() + 1);
        const ColumnInfo column = columns.value(field);
        bind.national = column.isNational();
        if (condition.op == Op::Contains) {
            bind.value = containsPattern(condition.value.toString());
            tests.append(QStringLiteral("upper(") + name + QStringLiteral(") like :") + bind.name + QStringLiteral(" escape '\\'"));
        } else {
            const bool text = condition.op == Op::Like || condition.op == Op::NotLike
                || condition.value.typeId() == QMetaType::QString;
            bind.type = text || column.type == OracleType::Unknown || isLobType(column.type) ? OracleType::String : column.type;
            bind.value = condition.value;
            tests.append(name + comparison(condition.op) + u':' + bind.name);
        }
        filter.binds.push_back(std::move(bind));
    }
    filter.condition = tests.join(QStringLiteral(" and "));
    return filter;
}

bool ResultServerFilter::sameAs(const QString &otherCondition, const std::vector<BindValue> &otherBinds) const
{
    return condition == otherCondition
        && std::equal(binds.begin(), binds.end(), otherBinds.begin(), otherBinds.end(),
                      [](const BindValue &a, const BindValue &b) { return a.name == b.name && a.value == b.value; });
}
