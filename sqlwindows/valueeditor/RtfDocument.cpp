#include "sqlwindows/valueeditor/RtfDocument.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr int kDefaultHalfPoints = 24;
constexpr double kTwipsPerPoint = 20.0;

// Words that say nothing the document would lose: document defaults, character sets, revision marks,
// and the font table's font families.
bool isHarmlessWord(QByteArrayView word)
{
    static const QByteArrayView words[] = {
        "rtf",     "ansi",    "mac",      "pc",       "pca",      "ansicpg",  "deff",     "deflang",  "deflangfe",
        "deftab",  "uc",      "viewkind", "lang",     "langfe",   "langnp",   "langfenp", "fnil",     "froman",
        "fswiss",  "fmodern", "fscript",  "fdecor",   "ftech",    "fbidi",    "fcharset", "fprq",     "cpg",
        "widctlpar", "nowidctlpar", "ltrpar", "ltrch", "rtlch",   "hich",     "loch",     "dbch",     "af",
        "afs",     "insrsid", "charrsid", "rsid",     "pararsid", "sectrsid", "tblrsid",  "nouicompat", "htmautsp",
        "adjustright", "noproof", "cgrid",  "alang",   "fet",      "aspalpha", "aspnum",   "faauto",   "itap"};
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// Groups whose content is no text of the document.
bool isSkippedDestination(QByteArrayView word)
{
    static const QByteArrayView destinations[] = {"info", "header", "footer", "headerl", "headerr", "footerl",
                                                  "footerr", "themedata", "datastore", "listtable",
                                                  "listoverridetable", "rsidtbl", "generator", "xmlnstbl",
                                                  "latentstyles", "colorschememapping", "filetbl", "revtbl"};
    return std::find(std::begin(destinations), std::end(destinations), word) != std::end(destinations);
}

// Content the editor cannot keep, named for the note.
QString unkeptContent(QByteArrayView word)
{
    if (word == "pict" || word == "shppict" || word == "nonshppict")
        return QStringLiteral("pictures");
    if (word == "object" || word == "objdata" || word == "shp")
        return QStringLiteral("objects");
    if (word == "trowd" || word == "cell" || word == "row" || word == "intbl" || word == "nestcell")
        return QStringLiteral("tables");
    if (word == "stylesheet" || word == "s" || word == "cs" || word == "ds")
        return QStringLiteral("styles");
    return {};
}

enum class Destination { Text, FontTable, ColorTable, Skipped };

struct GroupState
{
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
    int font = 0;
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int color = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    int spaceBefore = 0; // twips
    int spaceAfter = 0;
    int lineSpacing = 0; // twips, or 240ths of a line with lineMultiple
    bool lineMultiple = false;
};

class RtfReader
{
public:
    RtfReader(const QByteArray &rtf, QTextDocument &document) : m_rtf(rtf), m_document(document), m_cursor(&document) {}

    RtfReadResult read()
    {
        m_document.clear();
        m_cursor = QTextCursor(&m_document);
        const qsizetype size = m_rtf.size();
        for (qsizetype i = 0; i < size;) {
            const char c = m_rtf.at(i);
            // Bytes read so far take the format of the group they stand in, before anything changes it.
            if (c == '{' || c == '}' || (c == '\\' && i + 1 < size && m_rtf.at(i + 1) != '\''))
                decodeBytes();
            if (c == '{') {
                m_groups.append(m_groups.last());
                m_fallbackToSkip = 0;
                ++i;
            } else if (c == '}') {
                endGroup();
                ++i;
            } else if (c == '\r' || c == '\n') {
                ++i;
            } else if (c != '\\') {
                plainByte(c);
                ++i;
            } else if (i + 1 < size && !std::isalpha(static_cast<unsigned char>(m_rtf.at(i + 1)))) {
                i = controlSymbol(i);
            } else {
                i = controlWord(i);
            }
        }
        flushText();
        m_cursor.setBlockFormat(blockFormat());
        m_document.setModified(false);
        RtfReadResult result;
        result.keepable = m_unkept.isEmpty();
        result.notKept = m_unkept.join(QStringLiteral(", "));
        return result;
    }

private:
    GroupState &state() { return m_groups.last(); }

    void note(const QString &what)
    {
        if (!what.isEmpty() && !m_unkept.contains(what))
            m_unkept.append(what);
    }

    void endGroup()
    {
        if (state().destination == Destination::FontTable && !m_fontName.isEmpty())
            addFont();
        if (m_groups.size() > 1)
            m_groups.removeLast();
        m_fallbackToSkip = 0;
    }

    void addFont()
    {
        QString name = m_fontName.trimmed();
        if (name.endsWith(u';'))
            name.chop(1);
        m_fonts.insert(m_fontNumber, name.trimmed());
        m_fontName.clear();
    }

    void plainByte(char c)
    {
        if (m_fallbackToSkip > 0) {
            --m_fallbackToSkip;
            return;
        }
        switch (state().destination) {
        case Destination::Skipped: return;
        case Destination::FontTable:
            m_fontName += QChar::fromLatin1(c);
            if (c == ';')
                addFont();
            return;
        case Destination::ColorTable:
            if (c == ';') {
                m_colors.append(m_colorSet ? m_color : QColor());
                m_color = QColor(0, 0, 0);
                m_colorSet = false;
            }
            return;
        case Destination::Text: m_pendingBytes.append(c); return;
        }
    }

    qsizetype controlSymbol(qsizetype i)
    {
        const char symbol = m_rtf.at(i + 1);
        if (symbol == '\'' && i + 3 < m_rtf.size()) {
            bool ok = false;
            const char byte = char(m_rtf.mid(i + 2, 2).toUInt(&ok, 16));
            if (ok)
                plainByte(byte);
            return i + 4;
        }
        if (symbol == '*') {
            // An ignorable destination: what it holds is kept only where it is known.
            m_starred = true;
        } else if (symbol == '\\' || symbol == '{' || symbol == '}') {
            plainByte(symbol);
        } else if (symbol == '~') {
            text(QString(QChar(QChar::Nbsp)));
        } else if (symbol == '_') {
            text(QString(QChar(0x2011)));
        } else if (symbol == '-') {
            // An optional hyphen shows nothing.
        }
        return i + 2;
    }

    qsizetype controlWord(qsizetype i)
    {
        const qsizetype size = m_rtf.size();
        qsizetype end = i + 1;
        while (end < size && std::isalpha(static_cast<unsigned char>(m_rtf.at(end))))
            ++end;
        const QByteArrayView word(m_rtf.constData() + i + 1, end - i - 1);
        qsizetype numberEnd = end;
        if (numberEnd < size && m_rtf.at(numberEnd) == '-')
            ++numberEnd;
        while (numberEnd < size && std::isdigit(static_cast<unsigned char>(m_rtf.at(numberEnd))))
            ++numberEnd;
        const bool hasNumber = numberEnd > end && !(numberEnd == end + 1 && m_rtf.at(end) == '-');
        const int number = hasNumber ? m_rtf.mid(end, numberEnd - end).toInt() : 0;
        qsizetype next = hasNumber ? numberEnd : end;
        if (next < size && m_rtf.at(next) == ' ')
            ++next;
        const bool starred = std::exchange(m_starred, false);
        apply(word, hasNumber, number, starred);
        return next;
    }

    void apply(QByteArrayView word, bool hasNumber, int number, bool starred)
    {
        GroupState &s = state();
        if (s.destination == Destination::Skipped)
            return;
        if (starred && word != "fonttbl" && word != "colortbl") {
            // An ignorable destination holds nothing of the text: a font's alternative names, a generator.
            if (const QString unkept = unkeptContent(word); !unkept.isEmpty() && s.destination == Destination::Text)
                note(unkept);
            s.destination = Destination::Skipped;
            return;
        }
        if (s.destination == Destination::FontTable) {
            if (word == "f")
                m_fontNumber = number;
            return;
        }
        if (s.destination == Destination::ColorTable) {
            m_colorSet = true;
            if (word == "red")
                m_color.setRed(std::clamp(number, 0, 255));
            else if (word == "green")
                m_color.setGreen(std::clamp(number, 0, 255));
            else if (word == "blue")
                m_color.setBlue(std::clamp(number, 0, 255));
            return;
        }
        if (word == "fonttbl") {
            s.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            s.destination = Destination::ColorTable;
            m_color = QColor(0, 0, 0);
            m_colorSet = false;
        } else if (const QString unkept = unkeptContent(word); !unkept.isEmpty()) {
            note(unkept);
            if (word == "cell")
                text(QStringLiteral("\t"));
            else if (word == "row")
                paragraph();
            else if (word != "intbl" && word != "trowd" && word != "s" && word != "cs" && word != "ds")
                s.destination = Destination::Skipped;
        } else if (isSkippedDestination(word)) {
            s.destination = Destination::Skipped;
        } else if (word == "par") {
            paragraph();
        } else if (word == "line") {
            text(QString(QChar(QChar::LineSeparator)));
        } else if (word == "tab") {
            text(QStringLiteral("\t"));
        } else if (word == "uc" && hasNumber) {
            s.unicodeSkip = std::max(number, 0);
        } else if (word == "u" && hasNumber) {
            text(QString(QChar(char16_t(number < 0 ? number + 65536 : number))));
            m_fallbackToSkip = s.unicodeSkip;
        } else if (word == "ansicpg" && hasNumber) {
            m_codePage = QStringLiteral("windows-%1").arg(number);
        } else if (word == "deff" && hasNumber) {
            m_defaultFont = number;
            s.font = number;
        } else if (word == "plain") {
            s.font = m_defaultFont;
            s.halfPoints = kDefaultHalfPoints;
            s.bold = s.italic = s.underline = false;
            s.color = 0;
        } else if (word == "pard") {
            s.alignment = Qt::AlignLeft;
            s.spaceBefore = s.spaceAfter = s.lineSpacing = 0;
            s.lineMultiple = false;
        } else if (word == "f") {
            s.font = number;
        } else if (word == "fs") {
            // Word's own bounds (1 to 1,638 points): a damaged value cannot ask for a font of any size.
            s.halfPoints = hasNumber && number > 0 ? std::clamp(number, 2, 3276) : kDefaultHalfPoints;
        } else if (word == "b") {
            s.bold = !hasNumber || number != 0;
        } else if (word == "i") {
            s.italic = !hasNumber || number != 0;
        } else if (word == "ul") {
            s.underline = !hasNumber || number != 0;
        } else if (word == "ulnone") {
            s.underline = false;
        } else if (word == "cf") {
            s.color = number;
        } else if (word == "ql") {
            s.alignment = Qt::AlignLeft;
        } else if (word == "qr") {
            s.alignment = Qt::AlignRight;
        } else if (word == "qc") {
            s.alignment = Qt::AlignHCenter;
        } else if (word == "qj") {
            s.alignment = Qt::AlignJustify;
        } else if (word == "sb") {
            s.spaceBefore = number;
        } else if (word == "sa") {
            s.spaceAfter = number;
        } else if (word == "sl") {
            s.lineSpacing = number;
        } else if (word == "slmult") {
            s.lineMultiple = number != 0;
        } else if (!isHarmlessWord(word)) {
            note(QStringLiteral("formatting"));
        }
    }

    QTextCharFormat charFormat() const
    {
        const GroupState &s = m_groups.last();
        QTextCharFormat format;
        if (const QString family = m_fonts.value(s.font); !family.isEmpty())
            format.setFontFamilies({family});
        format.setFontPointSize(s.halfPoints / 2.0);
        format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(s.italic);
        format.setFontUnderline(s.underline);
        if (s.color > 0 && s.color < m_colors.size() && m_colors.at(s.color).isValid())
            format.setForeground(m_colors.at(s.color));
        return format;
    }

    QTextBlockFormat blockFormat() const
    {
        const GroupState &s = m_groups.last();
        QTextBlockFormat format;
        format.setAlignment(s.alignment);
        format.setTopMargin(s.spaceBefore / kTwipsPerPoint);
        format.setBottomMargin(s.spaceAfter / kTwipsPerPoint);
        if (s.lineSpacing > 0 && s.lineMultiple)
            format.setLineHeight(s.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (s.lineSpacing > 0)
            format.setLineHeight(s.lineSpacing / kTwipsPerPoint, QTextBlockFormat::MinimumHeight);
        return format;
    }

    void text(const QString &piece)
    {
        decodeBytes();
        appendText(piece);
    }

    void appendText(const QString &piece)
    {
        if (state().destination != Destination::Text || piece.isEmpty())
            return;
        const QTextCharFormat format = charFormat();
        if (!m_pendingText.isEmpty() && format != m_pendingFormat)
            insertPending();
        m_pendingFormat = format;
        m_pendingText += piece;
    }

    // "\'hh" bytes are decoded together, so that multi-byte code pages work.
    void decodeBytes()
    {
        if (m_pendingBytes.isEmpty())
            return;
        QStringDecoder decoder(m_codePage.toLatin1().constData());
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Latin1);
        const QString decoded = decoder.decode(m_pendingBytes);
        m_pendingBytes.clear();
        appendText(decoded);
    }

    void insertPending()
    {
        if (!m_pendingText.isEmpty())
            m_cursor.insertText(m_pendingText, m_pendingFormat);
        m_pendingText.clear();
    }

    void flushText()
    {
        decodeBytes();
        insertPending();
    }

    void paragraph()
    {
        if (state().destination != Destination::Text)
            return;
        flushText();
        m_cursor.setBlockFormat(blockFormat());
        m_cursor.insertBlock(blockFormat(), charFormat());
    }

    const QByteArray &m_rtf;
    QTextDocument &m_document;
    QTextCursor m_cursor;
    QList<GroupState> m_groups{GroupState{}};
    QHash<int, QString> m_fonts;
    int m_fontNumber = 0;
    QString m_fontName;
    int m_defaultFont = 0;
    QList<QColor> m_colors;
    QColor m_color;
    bool m_colorSet = false;
    QString m_codePage = QStringLiteral("windows-1252");
    QByteArray m_pendingBytes;
    QString m_pendingText;
    QTextCharFormat m_pendingFormat;
    int m_fallbackToSkip = 0;
    bool m_starred = false;
    QStringList m_unkept;
};

// The RTF form of a character run's text.
QByteArray escapedText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(unit);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == QChar::LineSeparator) {
            out += "\\line ";
        } else if (c == QChar::Nbsp) {
            out += "\\~";
        } else if (unit >= 0x20 && unit < 0x80) {
            out += char(unit);
        } else if (unit >= 0x80) {
            out += "\\u" + QByteArray::number(int(int16_t(unit))) + '?';
        }
    }
    return out;
}

QString familyOf(const QTextCharFormat &format)
{
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

RtfReadResult ReadRtfDocument(const QByteArray &rtf, QTextDocument &document)
{
    return RtfReader(rtf, document).read();
}

QByteArray WriteRtfDocument(const QTextDocument &document)
{
    QStringList fonts;
    QList<QColor> colors;
    QByteArray body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        body += "\\pard";
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        body += alignment == Qt::AlignRight ? "\\qr" : alignment == Qt::AlignHCenter ? "\\qc"
                : alignment == Qt::AlignJustify                                      ? "\\qj"
                                                                                     : "\\ql";
        if (const int before = int(std::lround(format.topMargin() * kTwipsPerPoint)); before > 0)
            body += "\\sb" + QByteArray::number(before);
        if (const int after = int(std::lround(format.bottomMargin() * kTwipsPerPoint)); after > 0)
            body += "\\sa" + QByteArray::number(after);
        if (format.lineHeightType() == QTextBlockFormat::ProportionalHeight && format.lineHeight() > 0)
            body += "\\sl" + QByteArray::number(std::lround(format.lineHeight() * 240.0 / 100.0)) + "\\slmult1";
        else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight && format.lineHeight() > 0)
            body += "\\sl" + QByteArray::number(std::lround(format.lineHeight() * kTwipsPerPoint)) + "\\slmult0";
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat chars = fragment.charFormat();
            body += "\\plain";
            const QString family = familyOf(chars);
            if (!family.isEmpty()) {
                if (!fonts.contains(family))
                    fonts.append(family);
                body += "\\f" + QByteArray::number(fonts.indexOf(family));
            }
            const double points = chars.fontPointSize() > 0 ? chars.fontPointSize() : kDefaultHalfPoints / 2.0;
            body += "\\fs" + QByteArray::number(std::lround(points * 2));
            if (chars.fontWeight() >= QFont::Bold)
                body += "\\b";
            if (chars.fontItalic())
                body += "\\i";
            if (chars.fontUnderline())
                body += "\\ul";
            if (chars.foreground().style() != Qt::NoBrush) {
                const QColor color = chars.foreground().color();
                if (!colors.contains(color))
                    colors.append(color);
                body += "\\cf" + QByteArray::number(colors.indexOf(color) + 1);
            }
            body += ' ' + escapedText(fragment.text());
        }
        if (block.next().isValid())
            body += "\\par\r\n";
    }
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1";
    if (!fonts.isEmpty()) {
        rtf += "{\\fonttbl";
        for (qsizetype i = 0; i < fonts.size(); ++i)
            rtf += "{\\f" + QByteArray::number(i) + "\\fnil " + escapedText(fonts.at(i)) + ";}";
        rtf += '}';
    }
    if (!colors.isEmpty()) {
        rtf += "{\\colortbl ;";
        for (const QColor &color : std::as_const(colors))
            rtf += "\\red" + QByteArray::number(color.red()) + "\\green" + QByteArray::number(color.green()) + "\\blue"
                   + QByteArray::number(color.blue()) + ';';
        rtf += '}';
    }
    rtf += "\r\n" + body + "}\r\n";
    return rtf;
}
