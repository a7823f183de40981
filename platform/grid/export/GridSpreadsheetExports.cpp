#include "platform/grid/export/GridSpreadsheetExports.h"

#include "platform/data/DataError.h"
#include "platform/data/FieldValue.h"
#include "platform/grid/export/GridDocumentExports.h"

#include <QFile>
#include <QScopeGuard>
#include <xlsxwriter.h>

namespace {

constexpr int SpreadsheetDigits = 15;

QString spreadsheetMLDateTime(const QVariant &value, ValueClass valueClass)
{
    switch (valueClass) {
    case ValueClass::Date: return value.toDate().toString(QStringLiteral("yyyy-MM-dd'T00:00:00.000'"));
    case ValueClass::Time: return value.toTime().toString(QStringLiteral("'1899-12-31T'HH:mm:ss.zzz"));
    default: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    }
}

lxw_datetime lxwDateTime(const QDate &date, const QTime &time)
{
    lxw_datetime value{};
    if (date.isValid()) {
        value.year = date.year();
        value.month = date.month();
        value.day = date.day();
    }
    value.hour = time.hour();
    value.min = time.minute();
    value.sec = time.second() + time.msec() / 1000.0;
    return value;
}

} // namespace

bool exceedsSpreadsheetPrecision(const QString &number)
{
    int digits = 0;
    bool leading = true;
    for (const QChar c : number) {
        if (!c.isDigit())
            continue;
        if (leading && c == u'0')
            continue;
        leading = false;
        ++digits;
    }
    // Trailing zeros of a fraction are not significant; those of an integer part count as digits,
    // which errs on the side of text.
    return digits > SpreadsheetDigits;
}

void TDBGridEhExportAsXLS::WritePrefix()
{
    Write(QString(QStringLiteral("<?xml version=\"1.0\" encoding=\"") + (bUnicode ? QStringLiteral("UTF-16") : QStringLiteral("UTF-8"))
                  + QStringLiteral("\"?>") + CrLf + QStringLiteral("<?mso-application progid=\"Excel.Sheet\"?>") + CrLf
                  + QStringLiteral("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                                   "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">")
                  + CrLf + QStringLiteral("<Styles><Style ss:ID=\"t\"><Font ss:Bold=\"1\"/></Style>")
                  + QStringLiteral("<Style ss:ID=\"d\"><NumberFormat ss:Format=\"Short Date\"/></Style>")
                  + QStringLiteral("<Style ss:ID=\"dt\"><NumberFormat ss:Format=\"General Date\"/></Style>")
                  + QStringLiteral("<Style ss:ID=\"tm\"><NumberFormat ss:Format=\"Long Time\"/></Style></Styles>") + CrLf
                  + QStringLiteral("<Worksheet ss:Name=\"Sheet1\"><Table>") + CrLf));
    if (!columnTitles)
        return;
    QString row = QStringLiteral("<Row>");
    for (const GridExportColumn &column : columns())
        row += QStringLiteral("<Cell ss:StyleID=\"t\"><Data ss:Type=\"String\">") + XmlEscaped(column.title)
            + QStringLiteral("</Data></Cell>");
    Write(QString(row + QStringLiteral("</Row>") + CrLf));
}

void TDBGridEhExportAsXLS::WriteRecord()
{
    QString row = QStringLiteral("<Row>");
    for (int column = 0; column < columns().size(); ++column) {
        const QVariant cell = value(column);
        const FieldKind kind = columns().at(column).kind;
        const ValueClass valueClass = valueClassOf(kind);
        if (!cell.isValid() || cell.isNull()) {
            row += QStringLiteral("<Cell/>");
        } else if (valueClass == ValueClass::Integer || valueClass == ValueClass::Real
                   || (valueClass == ValueClass::Decimal && !exceedsSpreadsheetPrecision(storageText(kind, cell)))) {
            row += QStringLiteral("<Cell><Data ss:Type=\"Number\">") + storageText(kind, cell) + QStringLiteral("</Data></Cell>");
        } else if (valueClass == ValueClass::Date || valueClass == ValueClass::DateTime || valueClass == ValueClass::Time) {
            const QString style = valueClass == ValueClass::Date ? QStringLiteral("d")
                : valueClass == ValueClass::Time                 ? QStringLiteral("tm")
                                                                 : QStringLiteral("dt");
            row += QStringLiteral("<Cell ss:StyleID=\"") + style + QStringLiteral("\"><Data ss:Type=\"DateTime\">")
                + spreadsheetMLDateTime(cell, valueClass) + QStringLiteral("</Data></Cell>");
        } else if (valueClass == ValueClass::Boolean) {
            row += QStringLiteral("<Cell><Data ss:Type=\"Boolean\">") + (cell.toBool() ? u'1' : u'0') + QStringLiteral("</Data></Cell>");
        } else {
            row += QStringLiteral("<Cell><Data ss:Type=\"String\">") + XmlEscaped(text(column)) + QStringLiteral("</Data></Cell>");
        }
    }
    Write(QString(row + QStringLiteral("</Row>") + CrLf));
}

void TDBGridEhExportAsXLS::WriteSuffix()
{
    Write(QString(QStringLiteral("</Table></Worksheet>") + CrLf + QStringLiteral("</Workbook>") + CrLf));
}

TDBGridEhExportAsXLSX::TDBGridEhExportAsXLSX() = default;

TDBGridEhExportAsXLSX::~TDBGridEhExportAsXLSX()
{
    if (m_workbook)
        workbook_close(m_workbook);
}

void TDBGridEhExportAsXLSX::check(int error, const QString &what) const
{
    if (error != LXW_NO_ERROR)
        throw DataError(QStringLiteral("Cannot write %1 of the XLSX file: %2").arg(what, QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

void TDBGridEhExportAsXLSX::ExportToFile(const QString &fileName, GridExportSource &source)
{
    // The library writes the file when the workbook closes; a failed export leaves a former file alone.
    const QString partial = fileName + QStringLiteral(".part");
    const auto cleanUp = qScopeGuard([this, &partial] {
        // An export that ended early still frees the library's workbook; its file is thrown away.
        if (m_workbook)
            workbook_close(std::exchange(m_workbook, nullptr));
        QFile::remove(partial);
    });
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray path = QFile::encodeName(partial);
    m_workbook = workbook_new_opt(path.constData(), &options);
    if (!m_workbook)
        throw DataError(QStringLiteral("Cannot create the file \"%1\".").arg(fileName));
    m_title = workbook_add_format(m_workbook);
    format_set_bold(m_title);
    m_date = workbook_add_format(m_workbook);
    format_set_num_format(m_date, "yyyy-mm-dd");
    m_dateTime = workbook_add_format(m_workbook);
    format_set_num_format(m_dateTime, "yyyy-mm-dd hh:mm:ss");
    m_time = workbook_add_format(m_workbook);
    format_set_num_format(m_time, "hh:mm:ss");
    ExportRows(source);
    lxw_workbook *workbook = std::exchange(m_workbook, nullptr);
    check(workbook_close(workbook), QStringLiteral("the end"));
    QFile::remove(fileName);
    if (!QFile::rename(partial, fileName))
        throw DataError(QStringLiteral("Cannot write the file \"%1\".").arg(fileName));
}

void TDBGridEhExportAsXLSX::addSheet()
{
    m_sheet = workbook_add_worksheet(m_workbook, nullptr);
    if (!m_sheet)
        throw DataError(QStringLiteral("Cannot add a sheet to the XLSX file."));
    ++m_sheets;
    m_row = 0;
    if (!columnTitles)
        return;
    for (int column = 0; column < columns().size(); ++column)
        check(worksheet_write_string(m_sheet, 0, lxw_col_t(column), columns().at(column).title.toUtf8().constData(), m_title),
              QStringLiteral("a title"));
    m_row = 1;
}

void TDBGridEhExportAsXLSX::WritePrefix()
{
    addSheet();
}

void TDBGridEhExportAsXLSX::WriteRecord()
{
    if (m_row >= quint32(MaxSheetRows))
        addSheet();
    for (int column = 0; column < columns().size(); ++column) {
        const QVariant cell = value(column);
        if (!cell.isValid() || cell.isNull())
            continue;
        const FieldKind kind = columns().at(column).kind;
        const lxw_col_t col = lxw_col_t(column);
        int error = LXW_NO_ERROR;
        switch (valueClassOf(kind)) {
        case ValueClass::Integer:
        case ValueClass::Real:
            error = worksheet_write_number(m_sheet, m_row, col, cell.toDouble(), nullptr);
            break;
        case ValueClass::Decimal: {
            const QString number = storageText(kind, cell);
            error = exceedsSpreadsheetPrecision(number)
                ? worksheet_write_string(m_sheet, m_row, col, number.toUtf8().constData(), nullptr)
                : worksheet_write_number(m_sheet, m_row, col, number.toDouble(), nullptr);
            break;
        }
        case ValueClass::Boolean:
            error = worksheet_write_boolean(m_sheet, m_row, col, cell.toBool(), nullptr);
            break;
        case ValueClass::Date: {
            lxw_datetime date = lxwDateTime(cell.toDate(), QTime(0, 0));
            error = worksheet_write_datetime(m_sheet, m_row, col, &date, m_date);
            break;
        }
        case ValueClass::Time: {
            lxw_datetime time = lxwDateTime(QDate(), cell.toTime());
            error = worksheet_write_datetime(m_sheet, m_row, col, &time, m_time);
            break;
        }
        case ValueClass::DateTime: {
            const QDateTime dateTime = cell.toDateTime();
            lxw_datetime value = lxwDateTime(dateTime.date(), dateTime.time());
            error = worksheet_write_datetime(m_sheet, m_row, col, &value, m_dateTime);
            break;
        }
        default:
            error = worksheet_write_string(m_sheet, m_row, col, text(column).toUtf8().constData(), nullptr);
            break;
        }
        check(error, QStringLiteral("the value of %1 in row %2").arg(columns().at(column).name).arg(rowsWritten() + 1));
    }
    ++m_row;
}
