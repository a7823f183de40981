/*
 * Recognises how text bytes are encoded and moves strings to and from files. DecodeTextFileBytes
 * tries a byte-order mark, then strict UTF-8, then the legacy code page. LoadStringFromFile and
 * SaveStringToFile both bring line breaks to CR LF, and saving adds the UTF-8 mark that loading
 * recognises first. The stream tests read from the start and leave the stream at position 0,
 * wherever it stood before.
 */
#include "core/files/TextFile.h"

#include "core/errors/Error.h"
#include "core/files/WholeFile.h"
#include "core/services/TextEncodingServices.h"

#include <QFile>
#include <QStringDecoder>

namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// The number of continuation bytes that follow the lead byte, and the lowest code point that needs
// this length (anything lower is an overlong form); -1 for a byte that cannot lead.
struct Utf8Lead
{
    int continuationBytes;
    char32_t minimum;
    // The part of the code point that the lead byte itself carries.
    char32_t bits;
};

Utf8Lead classifyLead(unsigned char byte)
{
    if (byte < 0x80)
        return {0, 0, byte};
    if ((byte & 0xE0) == 0xC0)
        return {1, 0x80, static_cast<char32_t>(byte & 0x1F)};
    if ((byte & 0xF0) == 0xE0)
        return {2, 0x800, static_cast<char32_t>(byte & 0x0F)};
    if ((byte & 0xF8) == 0xF0)
        return {3, 0x10000, static_cast<char32_t>(byte & 0x07)};
    return {-1, 0, 0};
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// With a cut sequence only the bytes present can be checked; the smallest and largest completions
// tell whether some completion is well-formed.
bool prefixCanComplete(char32_t bits, int present, int continuationBytes, char32_t minimum)
{
    const int missing = continuationBytes - present;
    // Fills the missing bits with zeros, and the next line with ones. For ED A0 the range is D800
    // to D83F, all surrogates, so it is refused; for a lone F4 it is 100000 to 13FFFF, part of
    // which is allowed.
    const char32_t lowest = bits << (6 * missing);
    const char32_t highest = lowest | ((char32_t(1) << (6 * missing)) - 1);
    if (highest < minimum || lowest > 0x10FFFF)
        return false;
    return !(lowest >= 0xD800 && highest <= 0xDFFF);
}

QString readFailure(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, reason);
}

QByteArray readProbe(QIODevice &stream, qint64 count)
{
    stream.seek(0);
    QByteArray bytes = stream.read(count);
    stream.seek(0);
    return bytes;
}

} // namespace

bool IsValidUtf8(QByteArrayView bytes, bool cutAtLimit)
{
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const Utf8Lead lead = classifyLead(static_cast<unsigned char>(bytes[i]));
        if (lead.continuationBytes < 0)
            return false;
        char32_t codePoint = lead.bits;
        int present = 0;
        while (present < lead.continuationBytes && i + 1 + present < size) {
            const auto byte = static_cast<unsigned char>(bytes[i + 1 + present]);
            if (!isContinuation(byte))
                return false;
            // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
            codePoint = (codePoint << 6) | (byte & 0x3F);
            ++present;
        }
        // True only when the data ended inside the sequence, so this verdict is final and there is
        // nothing left to scan.
        if (present < lead.continuationBytes)
            return cutAtLimit && prefixCanComplete(codePoint, present, lead.continuationBytes, lead.minimum);
        // Refuses overlong forms, such as C0 80 with code point 0 below its minimum 0x80, as well
        // as surrogates and values past the Unicode range.
        if (codePoint < lead.minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += 1 + present;
    }
    return true;
}

bool IsFileUTF8(QIODevice &Stream)
{
    return Stream.size() >= 3 && readProbe(Stream, 3) == kUtf8Bom;
}

bool IsFileUTF8NoBOM(QIODevice &Stream)
{
    const qint64 size = Stream.size();
    if (size < 2)
        return false;
    // A sequence may be cut only if the file goes on past the probe; in a file of exactly the
    // limit a cut one is an error.
    return IsValidUtf8(readProbe(Stream, Utf8ProbeLimit), size > Utf8ProbeLimit);
}

bool IsFileUTF8NoBOM_FromStream(QIODevice &Stream)
{
    // The mark alone is enough for a yes; the bytes after it are not checked.
    return IsFileUTF8(Stream) || IsFileUTF8NoBOM(Stream);
}

std::optional<QString> DecodeMarkedUnicode(const QByteArray &bytes)
{
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    if (!marked)
        return std::nullopt;
    QStringDecoder decoder(*marked);
    QString text = decoder.decode(bytes);
    // The UTF-16 decoders let a lone surrogate through.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text.at(i).isSurrogate())
            continue;
        // A proper pair is stepped over whole, so that its low half is not taken for a lone one.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

QString DecodeTextFileBytes(const QByteArray &bytes)
{
    if (std::optional<QString> text = DecodeMarkedUnicode(bytes))
        return *std::move(text);
    // Strict UTF-8 goes before the code page because legacy text with accented letters seldom
    // passes it. ASCII and empty input pass as well.
    if (IsValidUtf8(bytes, false))
        return QString::fromUtf8(bytes);

    const QString codePage = TextEncoding::get().LegacyCodePage();
    QStringDecoder legacy(codePage.toLatin1().constData());
    if (!legacy.isValid())
        throw Error(QStringLiteral("Unknown code page \"%1\"").arg(codePage));
    return legacy.decode(bytes);
}

QString WithCrLfLineBreaks(const QString &text)
{
    // Empty text stays empty instead of becoming a single line break.
    if (text.isEmpty())
        return text;
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Ends the last line too: "a\rb" becomes "a\nb\n" here and "a\r\nb\r\n" on return.
    if (!lines.endsWith(QLatin1Char('\n')))
        lines += QLatin1Char('\n');
    return lines.replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

void SaveStringToFile(const QString &FileName, const QString &str)
{
    WriteFileWhole(FileName, kUtf8Bom + WithCrLfLineBreaks(str).toUtf8());
}

QString LoadStringFromFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(readFailure(FileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading breaks off, so without this check a partial
    // text would pass for the whole file.
    if (file.error() != QFileDevice::NoError)
        throw Error(readFailure(FileName, file.errorString()));
    return WithCrLfLineBreaks(DecodeTextFileBytes(bytes));
}
