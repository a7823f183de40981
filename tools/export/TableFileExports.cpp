/*
 * Turns the rows of a query into an XML document or a DBF file. The XML side supplies prefix,
 * record and suffix to TDBGridEhExport, and the record step relies on the element list the prefix
 * step built. The DBF side works in two stages: CheckDBFFields judges the user's field list and
 * yields the select list, then ExportTableToDbf pairs the result columns with the chosen rows by
 * position and sizes each field through CopyDBFField. That pairing holds only while the query
 * selects the columns in the order of the chosen list.
 */
#include "tools/export/TableFileExports.h"

#include "core/names/ObjectNames.h"
#include "platform/data/DataError.h"
#include "platform/data/FieldValue.h"
#include "platform/grid/export/GridDocumentExports.h"
#include "sqlwindows/export/ExportValueLiteral.h"
#include "sqlwindows/export/TDBGridEhExportAsXML.h"

#include <QSet>

namespace {

// Upper limits for the sizes CopyDBFField works out. The whole digits limit caps the full length
// of an integer field, its sign column included.
constexpr int kDbfMaxText = 254;
constexpr int kDbfMaxWholeDigits = 15;
constexpr int kDbfMaxNumber = 20;
constexpr int kDbfMaxDecimals = 10;

// A name as the XML tab writes it: plain names in lower case, others without their quotes.
QString xmlNameOf(const QString &name)
{
    return DeleteKavichki(AnsiLowerCaseForObjNameIgnoreCase(name));
}

QString nameAttributeFor(const QString &written, const QString &element)
{
    // The attribute text starts with a space, so callers can append it straight after the element
    // name.
    return element == written ? QString() : QStringLiteral(" name=\"") + XmlEscaped(written) + u'"';
}

// The text without the characters XML 1.0 does not allow (controls other than tab and line breaks,
// U+FFFE, U+FFFF, unpaired surrogates): a reader would refuse the document.
QString xmlAllowedText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A proper pair is two code units that must stay together. The inner step moves past the
        // low half, which the test below would otherwise drop as a lone surrogate.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += text[i];
            kept += text[++i];
            continue;
        }
        const bool control = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
        if (!control && c != 0xFFFE && c != 0xFFFF && !QChar::isSurrogate(c))
            kept += text[i];
    }
    return kept;
}

// Characters a NUMBER(precision, scale) value takes at most: its digits (a zero before the point
// when all are decimals), the point and a sign.
int numberWidth(int precision, int scale)
{
    // NUMBER(10,2) gives 8 whole digits, 3 for point and decimals and 1 for the sign, 12 in all.
    // NUMBER(2,2) has no whole digits but still needs the zero: 1 + 3 + 1 = 5, as in -0.99.
    return std::max(precision - scale, 1) + (scale > 0 ? scale + 1 : 0) + 1;
}

} // namespace

TableXmlExport::TableXmlExport(const QString &tableName, bool readable, bool addEmptyRecord)
    : m_readable(readable)
    , m_addEmptyRecord(addEmptyRecord)
{
    // The root name depends on the table alone and is settled here; the column elements wait for
    // WritePrefix, which reads columns().
    const QString written = xmlNameOf(tableName);
    m_root = XmlElementName(written);
    m_rootAttribute = nameAttributeFor(written, m_root);
}

void TableXmlExport::WritePrefix()
{
    // Without this a second run of the same object would add its columns to those of the first.
    m_elements.clear();
    for (int column = 0; column < columns().size(); ++column) {
        if (!isExportableColumn(columns().at(column)))
            continue;
        const QString written = xmlNameOf(columns().at(column).name);
        const QString element = XmlElementName(written);
        // The element keeps the index of its source column, because skipped columns make the two
        // lists differ in position.
        m_elements.append({column, element, nameAttributeFor(written, element)});
    }
    // UTF-8 with its byte-order mark.
    Write(QChar(0xFEFF) + QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<") + m_root + m_rootAttribute + u'>');
}

void TableXmlExport::WriteRecord()
{
    const QString row = QStringLiteral("row_") + QString::number(rowsWritten() + 1);
    Write(QString((m_readable ? QStringLiteral("\r\n\t<") : QStringLiteral("<")) + row + u'>'));
    for (const Element &element : std::as_const(m_elements)) {
        const QString value = text(element.column);
        // Null is judged by the value, not by its text: a valid but empty value still gets an
        // opening and a closing tag, while a null becomes a self-closing element or, without
        // m_addEmptyRecord, is left out.
        const bool null = !this->value(element.column).isValid();
        if (null && !m_addEmptyRecord)
            continue;
        QString line = m_readable ? QStringLiteral("\r\n\t\t<") : QStringLiteral("<");
        line += element.name + element.attribute;
        line += null ? QStringLiteral("/>")
                     : QString(u'>' + XmlEscaped(xmlAllowedText(value)) + QStringLiteral("</") + element.name + u'>');
        Write(line);
    }
    Write(QString((m_readable ? QStringLiteral("\r\n\t</") : QStringLiteral("</")) + row + u'>'));
}

void TableXmlExport::WriteSuffix()
{
    Write((m_readable ? QStringLiteral("\r\n</") : QStringLiteral("</")) + m_root + QStringLiteral(">\r\n"));
}

DbfFieldCheck CheckDBFFields(const QList<DbfFieldChoice> &fields)
{
    // Problems are gathered over the whole list instead of stopping at the first. Only rows
    // without a DBF name are kept out of the chosen list; too long or repeated names stay in it,
    // so a filled list does not mean there were no errors.
    DbfFieldCheck check;
    QSet<QString> names;
    QStringList select;
    for (const DbfFieldChoice &field : fields) {
        if (!field.exported)
            continue;
        const QString name = field.dbfName.trimmed();
        if (name.isEmpty()) {
            check.errors += QStringLiteral("Field ") + field.originalName + QStringLiteral(" don't have dbf field name.\r\n");
            continue;
        }
        if (name.size() > kDbfNameLength)
            check.errors += QStringLiteral("Field ") + name + QStringLiteral(" have very long field name (max %1 characters).\r\n").arg(kDbfNameLength);
        // Compared in upper case because CopyDBFField writes the names that way: "Id" and "ID"
        // would end up as the same field.
        if (names.contains(name.toUpper()))
            check.errors += QStringLiteral("Field ") + name + QStringLiteral(" is named twice.\r\n");
        names.insert(name.toUpper());
        if (field.length.value_or(0) > kDbfMaxText)
            check.warnings += name + QStringLiteral(" field can be set to 254 characters, value may be truncated.\r\n");
        // Both lists grow together, so entry n of the chosen list describes column n of the select
        // list.
        check.chosen.append(field);
        select.append(GetEngName(field.originalName));
    }
    check.selectList = select.join(QStringLiteral(", "));
    return check;
}

std::optional<DbfField> CopyDBFField(FieldKind kind, int columnSize, const DbfFieldChoice &choice)
{
    DbfField field;
    field.name = choice.dbfName.trimmed().toUpper();
    switch (valueClassOf(kind)) {
    case ValueClass::Text:
        field.type = 'C';
        // The size of the result column wins over the length in the list, and with neither the
        // field gets the full 254. A column of 4000 is cut to 254.
        field.length = std::clamp(columnSize > 0 ? columnSize : choice.length.value_or(kDbfMaxText), 1, kDbfMaxText);
        field.cutToFit = true; // the warning said so
        return field;
    case ValueClass::Integer:
        field.type = 'N';
        // A precision of 5 gives 5 digits plus a sign, so length 6; no precision counts as 15 and
        // is capped at 15.
        field.length = std::min(numberWidth(choice.length.value_or(kDbfMaxWholeDigits), 0), kDbfMaxWholeDigits);
        return field;
    case ValueClass::Real:
    case ValueClass::Decimal:
        field.type = 'N';
        // A number without precision may hold fractions, so a missing or zero scale becomes 10
        // decimals here instead of none.
        if (!choice.length) {
            field.length = kDbfMaxNumber;
            field.decimals = std::clamp(choice.scale.value_or(kDbfMaxDecimals), 0, kDbfMaxDecimals);
            if (field.decimals == 0)
                field.decimals = kDbfMaxDecimals;
            return field;
        }
        field.decimals = std::clamp(choice.scale.value_or(0), 0, kDbfMaxDecimals);
        // NUMBER(10,2) gets length 12 with 2 decimals; NUMBER(38,10) would need 28 + 11 + 1 = 40
        // and is held to 20.
        field.length = std::min(numberWidth(*choice.length, field.decimals), kDbfMaxNumber);
        return field;
    case ValueClass::Date:
    case ValueClass::DateTime:
        field.type = 'D';
        field.length = 8;
        return field;
    default:
        return std::nullopt;
    }
}

void ExportTableToDbf(GridExportSource &rows, const QList<DbfFieldChoice> &chosen, const QString &fileName,
                      std::optional<DbfCodePage> oem, const std::function<bool(qint64 rows)> &rowWritten)
{
    QList<DbfField> fields;
    QList<int> columns;
    for (int column = 0; column < rows.columns().size() && column < chosen.size(); ++column) {
        const GridExportColumn &source = rows.columns().at(column);
        // A kind without a DBF field is skipped, and the remembered index keeps values and fields
        // aligned: if the second of three columns drops out, columns holds 0 and 2.
        if (const std::optional<DbfField> field = CopyDBFField(source.kind, source.size, chosen.at(column))) {
            fields.append(*field);
            columns.append(column);
        }
    }
    DbfWriter writer(fileName, fields, oem);
    qint64 row = 0;
    QVariantList values;
    while (rows.next()) {
        ++row;
        values.clear();
        for (const int column : std::as_const(columns)) {
            const QVariant value = rows.value(column);
            const FieldKind kind = rows.columns().at(column).kind;
            // The validity test keeps a null decimal a null instead of turning it into text.
            values.append(valueClassOf(kind) == ValueClass::Decimal && value.isValid() ? QVariant(storageText(kind, value))
                                                                                      : value);
        }
        try {
            writer.appendRecord(values);
        } catch (const DataError &error) {
            // The message of the writer is raised again with the row number in front, counted from
            // 1.
            throw DataError(QStringLiteral("Row %1: %2").arg(row).arg(error.message()));
        }
        // The row is already appended when the callback is asked, and a refusal leaves by
        // exception, so finish() below is not reached.
        if (rowWritten && !rowWritten(row))
            throw ExportBroken();
    }
    writer.finish();
}
