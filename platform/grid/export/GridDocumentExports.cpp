#include "platform/grid/export/GridDocumentExports.h"

namespace {

// Each RTF cell is this wide (twips): an inch and a half.
constexpr int RtfCellWidth = 2160;

} // namespace

bool isNumberFieldKind(FieldKind kind)
{
    switch (valueClassOf(kind)) {
    case ValueClass::Integer:
    case ValueClass::Real:
    case ValueClass::Decimal: return true;
    default: return false;
    }
}

QString HtmlEscaped(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    escaped.replace(u'\n', QStringLiteral("<br>"));
    escaped.replace(u'\r', QStringLiteral("<br>"));
    return escaped;
}

QString XmlEscaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': escaped += QStringLiteral("&amp;"); break;
        case u'<': escaped += QStringLiteral("&lt;"); break;
        case u'>': escaped += QStringLiteral("&gt;"); break;
        case u'"': escaped += QStringLiteral("&quot;"); break;
        case u'\'': escaped += QStringLiteral("&apos;"); break;
        case u'\r': escaped += QStringLiteral("&#13;"); break;
        case u'\t':
        case u'\n': escaped += c; break;
        default:
            escaped += c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF ? QChar(0xFFFD) : c;
        }
    }
    return escaped;
}

QString RtfEscaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u'{' || c == u'}') {
            escaped += u'\\';
            escaped += c;
        } else if (c == u'\t') {
            escaped += QStringLiteral("\\tab ");
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            escaped += QStringLiteral("\\line ");
        } else if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            escaped += c;
        } else if (c.unicode() >= 0x20) {
            // \uN takes a signed 16-bit number; a surrogate pair is written as its two halves.
            escaped += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        }
    }
    return escaped;
}

void TDBGridEhExportAsHTML::WritePrefix()
{
    Write(QString(QStringLiteral("<!DOCTYPE html>") + CrLf + QStringLiteral("<html><head><meta charset=\"")
                  + (bUnicode ? QStringLiteral("utf-16") : QStringLiteral("utf-8")) + QStringLiteral("\"></head><body>") + CrLf
                  + QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">") + CrLf));
    if (!columnTitles)
        return;
    QString row = QStringLiteral("<tr>");
    for (const GridExportColumn &column : columns())
        row += QStringLiteral("<th>") + HtmlEscaped(column.title) + QStringLiteral("</th>");
    Write(QString(row + QStringLiteral("</tr>") + CrLf));
}

void TDBGridEhExportAsHTML::WriteRecord()
{
    QString row = QStringLiteral("<tr>");
    for (int column = 0; column < columns().size(); ++column)
        row += (isNumberFieldKind(columns().at(column).kind) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>"))
            + HtmlEscaped(text(column)) + QStringLiteral("</td>");
    Write(QString(row + QStringLiteral("</tr>") + CrLf));
}

void TDBGridEhExportAsHTML::WriteSuffix()
{
    Write(QString(QStringLiteral("</table>") + CrLf + QStringLiteral("</body></html>") + CrLf));
}

void TDBGridEhExportAsRTF::WritePrefix()
{
    Write(QString(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs18") + CrLf));
    if (!columnTitles)
        return;
    QStringList titles;
    for (const GridExportColumn &column : columns())
        titles.append(column.title);
    writeRow(titles, true);
}

void TDBGridEhExportAsRTF::writeRow(const QStringList &cells, bool bold)
{
    QString row = QStringLiteral("\\trowd\\trgaph60");
    for (qsizetype i = 1; i <= cells.size(); ++i)
        row += QStringLiteral("\\cellx") + QString::number(i * RtfCellWidth);
    row += CrLf;
    for (const QString &cell : cells)
        row += QStringLiteral("\\pard\\intbl") + (bold ? QStringLiteral("\\b ") : QStringLiteral(" ")) + RtfEscaped(cell)
            + (bold ? QStringLiteral("\\b0") : QString()) + QStringLiteral("\\cell") + CrLf;
    Write(QString(row + QStringLiteral("\\row") + CrLf));
}

void TDBGridEhExportAsRTF::WriteRecord()
{
    QStringList cells;
    for (int column = 0; column < columns().size(); ++column)
        cells.append(text(column));
    writeRow(cells, false);
}

void TDBGridEhExportAsRTF::WriteSuffix()
{
    Write(QString(QStringLiteral("}") + CrLf));
}
