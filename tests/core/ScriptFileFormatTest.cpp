#include "core/files/ScriptFileFormat.h"

#include <gtest/gtest.h>

namespace {

struct RoundTripCase
{
    const char *name;
    QByteArray bytes;
    bool autodetect;
    ScriptFileFormat format;
    QString text;
};

// Every file reads with the format it was written in, and writing it back in that format gives the
// same bytes.
TEST(ScriptFileFormat, FilesReadInTheirFormatAndWriteBackByteForByte)
{
    const RoundTripCase cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBFselect '\xC3\xA4'\r\nfrom dual\r\n", false,
         {ScriptEncoding::Utf8, LineEndFormat::Windows}, QStringLiteral("select '\u00e4'\r\nfrom dual\r\n")},
        {"UTF-8 without mark, autodetect", "select '\xC3\xA4'\n", true, {ScriptEncoding::Utf8, LineEndFormat::Unix, false},
         QStringLiteral("select '\u00e4'\n")},
        {"UTF-8 without mark, no autodetect", "select '\xC3\xA4'\n", false, {ScriptEncoding::Ansi, LineEndFormat::Unix},
         QStringLiteral("select '\u00c3\u00a4'\n")},
        {"legacy code page", "caf\xE9\rcr\xE8me", true, {ScriptEncoding::Ansi, LineEndFormat::Macintosh},
         QStringLiteral("caf\u00e9\rcr\u00e8me")},
        {"invalid UTF-8 read as legacy", "a\xC3x\xFF\r\n", true, {ScriptEncoding::Ansi, LineEndFormat::Windows},
         QStringLiteral("a\u00c3x\u00ff\r\n")},
        {"Unicode", QByteArray("\xFF\xFE" "a\0\n\0", 6), true, {ScriptEncoding::Unicode, LineEndFormat::Unix},
         QStringLiteral("a\n")},
        {"swapped Unicode", QByteArray("\xFE\xFF\0a\0\r\0\n", 8), true,
         {ScriptEncoding::SwappedUnicode, LineEndFormat::Windows}, QStringLiteral("a\r\n")},
        {"mixed line ends", "a\r\nb\nc\rd", true, {ScriptEncoding::Ansi, LineEndFormat::Default},
         QStringLiteral("a\r\nb\nc\rd")},
        {"one line", "select 1", true, {ScriptEncoding::Ansi, LineEndFormat::Default}, QStringLiteral("select 1")},
    };
    for (const RoundTripCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptFileText read = DecodeScriptFile(c.bytes, c.autodetect);
        EXPECT_EQ(read.text, c.text);
        EXPECT_EQ(read.format, c.format);
        EXPECT_TRUE(UnwritableCharacters(read.text, read.format.encoding).isEmpty());
        EXPECT_EQ(EncodeScriptText(read.text, read.format), c.bytes);
    }
}

// The byte-order mark decides, also for UTF-32 (written back as UTF-16 of its byte order); a lone UTF-16
// surrogate reads as U+FFFD, so that the text splits into lines like any other.
TEST(ScriptFileFormat, Utf32MarksAndLoneSurrogatesRead)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        ScriptEncoding encoding;
        QString text;
    } cases[] = {
        {"UTF-32", QByteArray("\xFF\xFE\0\0a\0\0\0\n\0\0\0", 12), ScriptEncoding::Unicode, QStringLiteral("a\n")},
        {"swapped UTF-32", QByteArray("\0\0\xFE\xFF\0\0\0a", 8), ScriptEncoding::SwappedUnicode, QStringLiteral("a")},
        {"UTF-16 cut mid-pair", QByteArray("\xFF\xFE" "a\0\x3D\xD8\n\0", 8), ScriptEncoding::Unicode, QStringLiteral("a\uFFFD\n")},
        {"UTF-16 pair kept", QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6), ScriptEncoding::Unicode, QStringLiteral("\U0001F600")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptFileText read = DecodeScriptFile(c.bytes, true);
        EXPECT_EQ(read.text, c.text);
        EXPECT_EQ(read.format.encoding, c.encoding);
    }
}

TEST(ScriptFileFormat, ALineEndFormatRewritesEveryLineEnd)
{
    const QString mixed = QStringLiteral("a\r\nb\nc\rd\n");
    EXPECT_EQ(WithLineEnds(mixed, LineEndFormat::Windows), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
    EXPECT_EQ(WithLineEnds(mixed, LineEndFormat::Unix), QStringLiteral("a\nb\nc\nd\n"));
    EXPECT_EQ(WithLineEnds(mixed, LineEndFormat::Macintosh), QStringLiteral("a\rb\rc\rd\r"));
    EXPECT_EQ(WithLineEnds(mixed, LineEndFormat::Default), mixed);
    EXPECT_EQ(EncodeScriptText(QStringLiteral("a\nb"), {ScriptEncoding::Utf8, LineEndFormat::Windows}),
              QByteArray("\xEF\xBB\xBF" "a\r\nb"));
}

TEST(ScriptFileFormat, CharactersOutsideTheEncodingAreNamedBeforeAnythingIsWritten)
{
    const QString text = QStringLiteral("caf\u00e9 \u20ac \u4e2d \u0416 \u4e2d");
    EXPECT_EQ(UnwritableCharacters(text, ScriptEncoding::Ansi), QStringLiteral("\u4e2d\u0416"));
    EXPECT_TRUE(UnwritableCharacters(text, ScriptEncoding::Utf8).isEmpty());
    const QString emoji = QStringLiteral("\U0001F600");
    EXPECT_EQ(UnwritableCharacters(emoji, ScriptEncoding::Ansi), emoji);
    EXPECT_TRUE(UnwritableCharacters(emoji, ScriptEncoding::SwappedUnicode).isEmpty());
    const QString loneSurrogate(QChar(0xD800));
    EXPECT_EQ(UnwritableCharacters(QStringLiteral("a") + loneSurrogate, ScriptEncoding::Utf8), loneSurrogate);
}

} // namespace
