#pragma once

#include <QByteArray>
#include <QString>

// How a script file's text is written: its character encoding and its line ends.
enum class ScriptEncoding { Ansi, Utf8, Unicode, SwappedUnicode };
// Default keeps each line's own line end; the others write every line end alike.
enum class LineEndFormat { Default, Windows, Macintosh, Unix };

struct ScriptFileFormat
{
    ScriptEncoding encoding = ScriptEncoding::Ansi;
    LineEndFormat lineEnds = LineEndFormat::Default;
    // A UTF-8 file read without a byte-order mark is written back without one.
    bool utf8ByteOrderMark = true;

    bool operator==(const ScriptFileFormat &) const = default;
};

struct ScriptFileText
{
    QString text; // line ends as the file has them
    ScriptFileFormat format;
};

// A script file's bytes as text. The encoding comes from the byte-order mark (DecodeMarkedUnicode; a
// UTF-32 file is written back as UTF-16); without one the bytes
// are the legacy code page (TextEncoding), except that with `autodetectUtf8` valid UTF-8 is read
// as UTF-8. The line-end format is the one every line uses, else Default. Throws Error for an
// unknown code page setting.
ScriptFileText DecodeScriptFile(const QByteArray &bytes, bool autodetectUtf8);

// The one line end every line of the text uses; Default when they differ or there is none.
LineEndFormat DetectLineEndFormat(const QString &text);

// The text with every line end written in the format; Default returns it unchanged.
QString WithLineEnds(const QString &text, LineEndFormat format);

// The distinct characters of the text that the encoding cannot hold (legacy code page characters
// outside it, lone surrogates in any encoding), in order of first appearance; empty when all fit.
QString UnwritableCharacters(const QString &text, ScriptEncoding encoding);

// The bytes of a file holding the text: a byte-order mark for the Unicode forms (for UTF-8 unless
// the format says otherwise), the line ends of
// the format. Call UnwritableCharacters first: what cannot be held would be replaced here.
// Throws Error for an unknown code page setting.
QByteArray EncodeScriptText(const QString &text, const ScriptFileFormat &format);

// "ANSI", "UTF-8", "Unicode", "Swapped Unicode".
QString ScriptEncodingName(ScriptEncoding encoding);
