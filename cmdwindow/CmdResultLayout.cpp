#include "cmdwindow/CmdResultLayout.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/RowPage.h"

namespace {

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

} // namespace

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
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const Field &field = dataSet.field(i);
        m_widths.append(std::max(GetDefCmdFieldSize(field), int(field.name().size())));
        m_kinds.append(field.kind());
    }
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
    for (int width : m_widths)
        line += underline.repeated(width) + m_colsep;
    return line;
}

void CmdResultLayout::appendRecordLine(QString &line, const std::function<FieldCell(int field)> &cellOf)
{
    for (int i = 0; i < m_widths.size(); ++i) {
        const FieldCell cell = cellOf(i);
        const int width = m_widths.at(i);
        // Written in place, then cut or padded to the column.
        const qsizetype start = line.size();
        if (!m_nullText.isEmpty() && cell.isNull())
            line += m_nullText;
        else if (cell.form == FieldCell::Form::WallClock)
            appendWallClock(line, i, cell);
        else
            m_writer.append(line, m_kinds.at(i), cell);
        if (line.size() - start > width) {
            line.truncate(start + width);
            // Cut digits would show another number; the column says it does not fit instead.
            if (isNumericKind(m_kinds.at(i)) && !cell.isNull())
                std::fill(line.data() + start, line.data() + line.size(), u'#');
        } else {
            line.resize(start + width, u' ');
        }
        line += m_colsep;
    }
}

void CmdResultLayout::appendWallClock(QString &line, int field, const FieldCell &cell)
{
    LastWallClock &last = m_lastWallClocks[field];
    if (last.text.isNull() || last.date != cell.date || last.time != cell.time) {
        const qsizetype start = line.size();
        m_writer.append(line, m_kinds.at(field), cell);
        last = {cell.date, cell.time, line.sliced(start)};
        return;
    }
    line += last.text;
}
