/*
 * Fixes the column widths of a query result once, then turns records into padded UTF-8 lines. The
 * constructor measures the columns and prepares what repeats (separator, fitted NULL texts);
 * appendCell picks the cheapest way to a cell's text, and appendFittedCell makes it exactly as
 * wide as its column. The data set is kept by reference and asked again for the heading, so it
 * must outlive the layout.
 */
#include "cmdwindow/CmdResultLayout.h"

#include "cmdwindow/CmdConsole.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/RowPage.h"

#include <cstring>

namespace {

// The kinds whose values must not be shortened; appendFittedCell asks this when a text is too
// long.
bool isNumericKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::ShortInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt:
    case FieldKind::LongWord:
    case FieldKind::Word:
    case FieldKind::Float:
    case FieldKind::Currency:
    case FieldKind::BCD:
    case FieldKind::FMTBcd:
    case FieldKind::Extended:
    case FieldKind::Single:
        return true;
    default:
        return false;
    }
}

// Appends text cut or padded to width, without a temporary per cell.
void appendFitted(QString &line, QStringView text, int width)
{
    line += text.left(width);
    if (text.size() < width)
        line.resize(line.size() + width - text.size(), u' ');
}

// `count` times `c`, without QByteArray::append's general insert.
void appendRun(QByteArray &line, qsizetype count, char c)
{
    // The bytes that resize adds hold no defined value, so they are filled at once.
    const qsizetype at = line.size();
    line.resize(at + count);
    std::memset(line.data() + at, c, size_t(count));
}

} // namespace

// A kind without a case gives 0, and the constructor then falls back on the length of the column's
// name. The long kinds measure the current record, so a later, longer value is cut to the first
// one's length.
int GetDefCmdFieldSize(const Field &field)
{
    switch (field.kind()) {
    case FieldKind::String:
    case FieldKind::FixedChar:
    case FieldKind::WideString:
    case FieldKind::FixedWideChar:
    case FieldKind::WideMemo:
        return field.size();
    case FieldKind::SmallInt:
    case FieldKind::ShortInt:
        return 6;
    case FieldKind::Integer:
    case FieldKind::LargeInt:
    case FieldKind::LongWord:
        return 11;
    case FieldKind::Word:
    case FieldKind::Boolean:
        return 5;
    // NUMBER arrives as an exact decimal where other clients see a float.
    case FieldKind::Float:
    case FieldKind::Currency:
    case FieldKind::BCD:
    case FieldKind::FMTBcd:
    case FieldKind::TimeStamp:
    case FieldKind::OraTimeStamp:
        return 15;
    case FieldKind::Date:
        return 16;
    case FieldKind::Time:
        return 8;
    case FieldKind::DateTime:
        return 18;
    case FieldKind::Bytes:
        return 3;
    case FieldKind::VarBytes:
    case FieldKind::Blob:
    case FieldKind::Memo:
    case FieldKind::FmtMemo:
    case FieldKind::DataSet:
    case FieldKind::OraBlob:
    case FieldKind::OraClob:
    case FieldKind::Variant:
        return int(field.asString().size());
    case FieldKind::Guid:
        return 40;
    case FieldKind::Extended:
        return 20;
    default:
        return 0;
    }
}

CmdResultLayout::CmdResultLayout(const DataSet &dataSet, const QString &colsep, const QString &nullText)
    : m_dataSet(dataSet)
    , m_colsep(colsep)
    , m_nullText(nullText)
{
    // Widths and kinds come first: appendFittedCell, used just below for the NULL texts, looks
    // both up by column. A SmallInt column named QUANTITY gets max(6, 8) = 8.
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const Field &field = dataSet.field(i);
        m_widths.append(std::max(GetDefCmdFieldSize(field), int(field.name().size())));
        m_kinds.append(field.kind());
    }
    m_colsepUtf8 = ConsoleLinesUtf8(colsep);
    if (!m_nullText.isEmpty())
        for (int i = 0; i < m_widths.size(); ++i) {
            QByteArray &cell = m_nullCells.emplace_back();
            appendFittedCell(cell, i, m_nullText, true);
        }
    // One slot per column, since appendCell indexes this list without a check.
    m_lastWallClocks.resize(m_widths.size());
}

QString CmdResultLayout::headingLine() const
{
    QString line;
    for (int i = 0; i < m_widths.size(); ++i) {
        appendFitted(line, m_dataSet.field(i).name(), m_widths.at(i));
        line += m_colsep;
    }
    return line;
}

QString CmdResultLayout::underlineLine(const QString &underline) const
{
    if (underline.isEmpty())
        return {};
    QString line;
    // Widths 5 and 3 with "-" and a blank as separator give "----- --- ", in step with the heading
    // and the rows.
    for (int width : m_widths)
        line += underline.repeated(width) + m_colsep;
    return line;
}

void CmdResultLayout::appendCell(QByteArray &line, int field, const FieldCell &cell)
{
    // Without a NULL text m_nullCells is empty, so it may be indexed only under this condition; a
    // NULL then takes the ordinary way below.
    if (!m_nullText.isEmpty() && cell.isNull()) {
        line += m_nullCells.at(field);
        return;
    }
    switch (cell.form) {
    case FieldCell::Form::Text: // straight from the page, no copy
        appendFittedCell(line, field, cell.text, false);
        return;
    case FieldCell::Form::WallClock: {
        LastWallClock &last = m_lastWallClocks[field];
        // A null cell marks a column that has written no date yet. Otherwise the value is
        // formatted again only when its date or time differs from the row before.
        if (last.cell.isNull() || last.date != cell.date || last.time != cell.time) {
            m_cellText.resize(0);
            m_writer.append(m_cellText, m_kinds.at(field), cell);
            last.date = cell.date;
            last.time = cell.time;
            last.cell.resize(0);
            appendFittedCell(last.cell, field, m_cellText, false);
        }
        line += last.cell;
        return;
    }
    default:
        m_cellText.resize(0);
        m_writer.append(m_cellText, m_kinds.at(field), cell);
        appendFittedCell(line, field, m_cellText, cell.isNull());
        return;
    }
}

// Lengths are counted in UTF-16 units before encoding, so a letter of two UTF-8 bytes still takes
// one place. In a numeric column of width 6, 1234567 becomes "######"; `isNull` exempts a NULL
// text, which is cut like any other text.
void CmdResultLayout::appendFittedCell(QByteArray &line, int field, QStringView text, bool isNull) const
{
    const int width = m_widths.at(field);
    if (text.size() <= width) {
        AppendConsoleLinesUtf8(line, text);
        appendRun(line, width - text.size(), ' ');
    } else if (isNumericKind(m_kinds.at(field)) && !isNull) {
        // Cut digits would show another number; the column says it does not fit instead.
        appendRun(line, width, '#');
    } else {
        AppendConsoleLinesUtf8(line, text.first(width));
    }
}
