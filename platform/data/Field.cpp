#include "platform/data/Field.h"

#include "platform/data/DataSet.h"
#include "platform/data/Decimal.h"
#include "platform/data/FieldValue.h"

Field::Field(DataSet &dataSet, const FieldDef &def, int index)
    : m_dataSet(dataSet)
    , m_def(def)
    , m_index(index)
{
}

QVariant Field::value() const
{
    return m_dataSet.value(m_index);
}

void Field::setValue(const QVariant &value)
{
    m_dataSet.setValue(m_index, value);
}

QVariant Field::oldValue() const
{
    return m_dataSet.oldValue(m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    return displayText(kind(), value());
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.userType() == qMetaTypeId<Decimal>())
        return qint64(v.value<Decimal>().toDouble());
    return v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toDouble();
    return v.toDouble();
}

bool Field::asBoolean() const
{
    return value().toBool();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}
