#include "platform/data/DisplayTextWriter.h"

#include "platform/data/DisplayFormatting.h"
#include "platform/data/FieldValue.h"
#include "platform/data/NumberText.h"
#include "platform/data/RowPage.h"

DisplayTextWriter::DisplayTextWriter(const QLocale &locale)
    : m_locale(locale)
    , m_plainNumbers(locale)
    , m_decimalPoint(locale.decimalPoint().at(0))
    , m_formatting(DisplayFormatting::current())
{
    m_plainNumbers.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString exponent = locale.exponential();
    m_plainSigns = locale.decimalPoint() == u"." && locale.negativeSign() == u"-" && locale.positiveSign() == u"+"
        && locale.zeroDigit() == u"0" && exponent.size() == 1;
    m_exponent = exponent.isEmpty() ? QChar(u'e') : exponent.at(0);
}

void DisplayTextWriter::append(QString &out, FieldKind kind, const FieldCell &cell) const
{
    switch (cell.form) {
    case FieldCell::Form::Text: out += cell.text; return;
    case FieldCell::Form::WallClock: appendDateTimeText(out, cell.date, cell.time, m_locale, m_formatting.get()); return;
    case FieldCell::Form::Integer: appendInteger(out, cell.integer); return;
    case FieldCell::Form::Scaled: appendScaled(out, cell.integer, cell.scale, m_decimalPoint); return;
    case FieldCell::Form::Real: appendReal(out, cell.real); return;
    case FieldCell::Form::Variant: break;
    }
    out += displayText(kind, cell.variant, m_locale);
}

void DisplayTextWriter::appendReal(QString &out, double value) const
{
    if (!m_plainSigns) {
        out += m_plainNumbers.toString(value, 'g', QLocale::FloatingPointShortest);
        return;
    }
    const qsizetype start = out.size();
    out += QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (m_exponent != u'e')
        for (qsizetype i = start; i < out.size(); ++i)
            if (out.at(i) == u'e')
                out[i] = m_exponent;
}
