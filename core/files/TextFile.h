#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

class QIODevice;

// How many leading bytes the UTF-8 test of a file without a byte-order mark looks at.
inline constexpr qint64 Utf8ProbeLimit = 32767;

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
// With cutAtLimit a multi-byte sequence that is complete so far but ends with the bytes is accepted, since
// the read limit may have cut it.
bool IsValidUtf8(QByteArrayView bytes, bool cutAtLimit);

// True when the device holds at least 3 bytes starting with the UTF-8 byte-order mark. Leaves the
// device at position 0.
bool IsFileUTF8(QIODevice &Stream);

// True when the device holds at least 2 bytes and its first Utf8ProbeLimit bytes are valid UTF-8.
// Leaves the device at position 0.
bool IsFileUTF8NoBOM(QIODevice &Stream);

bool IsFileUTF8NoBOM_FromStream(QIODevice &Stream);

// Decodes a text file's bytes: by its byte-order mark; else as UTF-8 when valid; else in the legacy
// code page setting. Throws Error when that setting names no known code page.
QString DecodeTextFileBytes(const QByteArray &bytes);
// Decodes bytes that start with a Unicode byte-order mark (UTF-8, UTF-16 or UTF-32, either order); a
// UTF-16 code unit that is half of no pair (a file cut mid-pair) reads as U+FFFD, like any other
// invalid sequence. Nothing for bytes without a mark.
std::optional<QString> DecodeMarkedUnicode(const QByteArray &bytes);

// The text with every line break (CR LF, LF or CR) as CR LF and a final CR LF; empty stays empty.
QString WithCrLfLineBreaks(const QString &text);

// Writes the text atomically as UTF-8 with a byte-order mark and CR LF line breaks; throws Error.
void SaveStringToFile(const QString &FileName, const QString &str);

// The file's text (see DecodeTextFileBytes) with CR LF line breaks; throws Error when it cannot be read.
QString LoadStringFromFile(const QString &FileName);
