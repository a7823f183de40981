#include "sqlwindows/valueeditor/EditedValue.h"

#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/oracle/driver/BindValue.h"

#include <QFile>
#include <QLocale>

namespace {

QByteArray bytesOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return value.toString().toUtf8();
}

} // namespace

bool IsByteValuedKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Blob:
    case FieldKind::Memo:
    case FieldKind::FmtMemo:
    case FieldKind::Graphic:
    case FieldKind::WideMemo:
    case FieldKind::Cursor:
    case FieldKind::ADT:
    case FieldKind::DataSet:
    case FieldKind::Object:
    case FieldKind::OraBlob:
    case FieldKind::OraClob: return true;
    default: return false;
    }
}

void CheckEditedValueSize(qint64 size)
{
    if (size > MaxEditedValueBytes)
        throw Error(QStringLiteral("The value has %1 bytes; the editor holds at most %2 bytes.")
                        .arg(QLocale().toString(size), QLocale().toString(MaxEditedValueBytes)));
}

QByteArray ReadValueFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString());
    CheckEditedValueSize(file.size());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(file.errorString());
    return bytes;
}

EditedValue::EditedValue(const QVariant &value, bool binary)
    : m_binary(binary)
{
    if (value.typeId() == QMetaType::QByteArray)
        CheckEditedValueSize(value.toByteArray().size());
    else if (value.typeId() == QMetaType::QString)
        CheckEditedValueSize(qint64(value.toString().size()) * 3); // the most UTF-8 can take
    bytes = bytesOf(value);
    m_original = bytes;
}

EditedValue EditedValue::ofField(const Field &read, const Field &write, FieldKind kind)
{
    const bool binary = valueClassOf(write.kind()) == ValueClass::Bytes;
    if (IsByteValuedKind(kind))
        return EditedValue(read.value(), binary);
    return EditedValue(read.isNull() ? QVariant() : QVariant(read.asString()), false);
}

EditedValue EditedValue::ofParam(const BindValue &param, OracleType type)
{
    const bool binary = type == OracleType::Blob || type == OracleType::LongRaw || type == OracleType::Raw
                        || type == OracleType::BFile;
    return EditedValue(param.value, binary);
}

QVariant EditedValue::value() const
{
    if (m_binary)
        return bytes;
    return DecodeTextFileBytes(bytes);
}

bool EditedValue::writeTo(Field &field) const
{
    if (!isChanged())
        return false;
    DataSet &dataSet = field.dataSet();
    if (!dataSet.isEditing())
        dataSet.edit();
    field.setValue(value());
    return true;
}

bool EditedValue::writeTo(BindValue &param) const
{
    if (!isChanged())
        return false;
    param.value = value();
    return true;
}
