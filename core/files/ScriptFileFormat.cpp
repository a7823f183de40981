/*
 * Turns a script's bytes into text plus a record of how it was written, and turns text back into
 * bytes by such a record. Decoding tries a byte-order mark, then UTF-8 when the caller allows it,
 * then the legacy code page, and finds the line ends last. Encoding goes in reverse order, with
 * line ends first and characters second. The code page name is asked of TextEncoding for each
 * legacy encoder or decoder made, and a name Qt does not know throws.
 */
#include "core/files/ScriptFileFormat.h"

#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/services/TextEncodingServices.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

QStringConverter::Encoding unicodeEncoding(ScriptEncoding encoding)
{
    switch (encoding) {
    case ScriptEncoding::Utf8:
        return QStringConverter::Utf8;
    case ScriptEncoding::Unicode:
        return QStringConverter::Utf16LE;
    case ScriptEncoding::SwappedUnicode:
        return QStringConverter::Utf16BE;
    case ScriptEncoding::Ansi:
        break;
    }
    // Not reached from EncodeScriptText, which handles Ansi through the legacy encoder before it
    // asks here.
    return QStringConverter::System;
}

// A UTF-32 file is written back as UTF-16 of its byte order: the script encodings have no UTF-32.
ScriptEncoding markedScriptEncoding(QStringConverter::Encoding marked)
{
    switch (marked) {
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf32LE:
        return ScriptEncoding::Unicode;
    case QStringConverter::Utf16BE:
    case QStringConverter::Utf32BE:
        return ScriptEncoding::SwappedUnicode;
    default:
        return ScriptEncoding::Utf8;
    }
}

QByteArray legacyCodePageName()
{
    return TextEncoding::get().LegacyCodePage().toLatin1();
}

QStringEncoder legacyEncoder()
{
    const QByteArray name = legacyCodePageName();
    QStringEncoder encoder(name.constData());
    if (!encoder.isValid())
        throw Error(QStringLiteral("Unknown code page \"%1\"").arg(QString::fromLatin1(name)));
    return encoder;
}

QString decodeLegacy(const QByteArray &bytes)
{
    const QByteArray name = legacyCodePageName();
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        throw Error(QStringLiteral("Unknown code page \"%1\"").arg(QString::fromLatin1(name)));
    return decoder.decode(bytes);
}

} // namespace

ScriptFileText DecodeScriptFile(const QByteArray &bytes, bool autodetectUtf8)
{
    ScriptFileText result;
    if (std::optional<QString> text = DecodeMarkedUnicode(bytes)) {
        result.text = *std::move(text);
        // The encoding is present here, because DecodeMarkedUnicode gives a text only when this
        // same call on the bytes finds a mark.
        result.format.encoding = markedScriptEncoding(*QStringConverter::encodingForData(bytes));
    } else if (autodetectUtf8 && std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return c & 0x80; })
               && IsValidUtf8(bytes, false)) {
        // Plain ASCII reads the same either way and stays in the legacy code page.
        result.text = QString::fromUtf8(bytes);
        result.format.encoding = ScriptEncoding::Utf8;
        result.format.utf8ByteOrderMark = false;
    } else {
        result.text = decodeLegacy(bytes);
        result.format.encoding = ScriptEncoding::Ansi;
    }
    // Looked for in the decoded text, as in UTF-16 bytes a line end is spread over two-byte units.
    result.format.lineEnds = DetectLineEndFormat(result.text);
    return result;
}

LineEndFormat DetectLineEndFormat(const QString &text)
{
    std::optional<LineEndFormat> found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        LineEndFormat here;
        if (text.at(i) == u'\r') {
            const bool crLf = i + 1 < text.size() && text.at(i + 1) == u'\n';
            here = crLf ? LineEndFormat::Windows : LineEndFormat::Macintosh;
            // Steps over the "\n" of a pair, which would otherwise count as a Unix line end and
            // make each Windows text look mixed.
            i += crLf ? 1 : 0;
        } else if (text.at(i) == u'\n') {
            here = LineEndFormat::Unix;
        } else {
            continue;
        }
        // Two kinds settle the answer at once: "a\r\nb\n" gives Windows, then Unix, and so
        // Default.
        if (found && *found != here)
            return LineEndFormat::Default;
        found = here;
    }
    return found.value_or(LineEndFormat::Default);
}

QString WithLineEnds(const QString &text, LineEndFormat format)
{
    if (format == LineEndFormat::Default)
        return text;
    QString lines = text;
    // Brings all three kinds to "\n" first; replacing "\n" directly would turn an existing "\r\n"
    // into "\r\r\n". "a\r\nb\rc" becomes "a\nb\nc" and, for Windows, "a\r\nb\r\nc".
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    if (format == LineEndFormat::Windows)
        lines.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    else if (format == LineEndFormat::Macintosh)
        lines.replace(u'\n', u'\r');
    return lines;
}

QString UnwritableCharacters(const QString &text, ScriptEncoding encoding)
{
    QString found;
    const auto note = [&found](QStringView character) {
        if (!found.contains(character))
            found += character;
    };
    // Stays empty for the Unicode encodings, where a lone surrogate is the one thing that cannot
    // be written.
    std::optional<QStringEncoder> legacy;
    if (encoding == ScriptEncoding::Ansi)
        legacy = legacyEncoder();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QStringView character = QStringView(text).mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (c.isSurrogate() && !pair) {
            note(character);
            continue;
        }
        // ASCII is taken to fit the code page, which spares most script text the round trip below.
        if (!legacy || c.unicode() < 0x80)
            continue;
        // Without the reset, an error from one character could still be reported for those after
        // it.
        legacy->resetState();
        const QByteArray bytes = legacy->encode(character);
        // Reading the bytes back catches a character that the encoder replaced by another without
        // reporting an error.
        if (legacy->hasError() || decodeLegacy(bytes) != character)
            note(character);
    }
    return found;
}

QByteArray EncodeScriptText(const QString &text, const ScriptFileFormat &format)
{
    const QString lines = WithLineEnds(text, format.lineEnds);
    if (format.encoding == ScriptEncoding::Ansi)
        return legacyEncoder().encode(lines);
    // UTF-16 is marked whatever utf8ByteOrderMark says: DecodeScriptFile knows it by the mark
    // alone and would read it as UTF-8 or legacy text without one.
    const bool mark = format.encoding != ScriptEncoding::Utf8 || format.utf8ByteOrderMark;
    QStringEncoder encoder(unicodeEncoding(format.encoding),
                           mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(lines);
}

QString ScriptEncodingName(ScriptEncoding encoding)
{
    switch (encoding) {
    case ScriptEncoding::Ansi:
        return QStringLiteral("ANSI");
    case ScriptEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case ScriptEncoding::Unicode:
        return QStringLiteral("Unicode");
    case ScriptEncoding::SwappedUnicode:
        return QStringLiteral("Swapped Unicode");
    }
    return {};
}
