#include "sqlwindows/export/TDBGridEhExportAsDBF.h"

#include "platform/data/FieldValue.h"
#include "sqlwindows/export/ExportValueLiteral.h"

namespace {

constexpr int MaxCharBytes = 254;
// UTF-8 takes at most three bytes for each UTF-16 unit of a declared size.
constexpr int Utf8BytesPerUnit = 3;

DbfField fieldFor(const GridExportColumn &column)
{
    switch (valueClassOf(column.kind)) {
    case ValueClass::Integer: return {{}, 'N', 20, 0};
    case ValueClass::Real:
    case ValueClass::Decimal: return {{}, 'N', 31, 10};
    case ValueClass::Boolean: return {{}, 'L', 1, 0};
    case ValueClass::Date: return {{}, 'D', 8, 0};
    case ValueClass::Time: return {{}, 'C', 12, 0};
    case ValueClass::DateTime: return {{}, 'C', 23, 0};
    default: break;
    }
    const bool bounded = column.size > 0 && column.size * Utf8BytesPerUnit <= MaxCharBytes;
    const bool memoKind = column.kind == FieldKind::Memo || column.kind == FieldKind::WideMemo || column.kind == FieldKind::OraClob;
    if (bounded && !memoKind)
        return {{}, 'C', column.size * Utf8BytesPerUnit, 0};
    return {{}, 'M', 10, 0};
}

} // namespace

TDBGridEhExportAsDBF::TDBGridEhExportAsDBF() = default;
TDBGridEhExportAsDBF::~TDBGridEhExportAsDBF() = default;

QList<DbfField> TDBGridEhExportAsDBF::fieldsOf(const QList<GridExportColumn> &columns, QList<int> *sourceColumns)
{
    QList<DbfField> fields;
    QStringList names;
    for (int column = 0; column < columns.size(); ++column) {
        const GridExportColumn &source = columns.at(column);
        // ROWID is kept here: a table copy may want it, and it is plain text.
        if (source.placeholder || valueClassOf(source.kind) == ValueClass::Bytes || valueClassOf(source.kind) == ValueClass::Opaque
            || (!isExportableColumn(source) && source.name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) != 0))
            continue;
        fields.append(fieldFor(source));
        names.append(source.name);
        if (sourceColumns)
            sourceColumns->append(column);
    }
    const QStringList dbfNames = DbfFieldNames(names);
    for (qsizetype i = 0; i < fields.size(); ++i)
        fields[i].name = dbfNames.at(i);
    return fields;
}

void TDBGridEhExportAsDBF::ExportToFile(const QString &fileName, GridExportSource &source)
{
    m_fileName = fileName;
    ExportRows(source);
    m_writer->finish();
    m_writer.reset();
}

void TDBGridEhExportAsDBF::WritePrefix()
{
    m_columns.clear();
    const QList<DbfField> fields = fieldsOf(columns(), &m_columns);
    m_writer = std::make_unique<DbfWriter>(m_fileName, fields);
}

void TDBGridEhExportAsDBF::WriteRecord()
{
    QVariantList values;
    values.reserve(m_columns.size());
    for (const int column : std::as_const(m_columns)) {
        const FieldKind kind = columns().at(column).kind;
        const QVariant cell = value(column);
        switch (valueClassOf(kind)) {
        case ValueClass::Decimal:
        case ValueClass::Time:
        case ValueClass::DateTime: values.append(cell.isValid() ? QVariant(storageText(kind, cell)) : QVariant()); break;
        default: values.append(cell); break;
        }
    }
    m_writer->appendRecord(values);
}
