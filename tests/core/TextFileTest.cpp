/*
 * Checks how text files are decoded and written, from the UTF-8 test on raw bytes up to whole
 * files on disk. Loading looks for a byte order mark, then tries UTF-8, and falls back to the
 * legacy code page; saving writes UTF-8 with a mark. Both give every line a CRLF end. The code
 * page comes from a service installed for the whole process, so a test that installs one must
 * remove it again. Settings files and memory tables are checked against the same fallback.
 */
#include "core/data/TMemTableEhHelper.h"
#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/services/TextEncodingServices.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/MemTable.h"
#include "tests/core/settings/FolderLocations.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Utf8Case
{
    const char *name;
    QByteArray bytes;
    // True when the bytes stop at the read limit and not at the end of the file; an incomplete
    // last character is acceptable only then.
    bool cutAtLimit;
    bool valid;
};

TEST(TextFile, Utf8DetectionAcceptsWellFormedTextAndToleratesOnlyACutTail)
{
    // A cut tail must still be able to become a valid character. E0 needs A0 to BF next, ED needs
    // 80 to 9F and F4 needs 80 to 8F, so E0 80, ED A0 and F4 90 fail even at the limit.
    const Utf8Case cases[] = {
        {"ascii", "select 1 from dual", false, true},
        {"two-byte", "\xC3\xA4", false, true},
        {"three-byte", "\xE2\x82\xAC", false, true},
        {"four-byte", "\xF0\x9F\x98\x80", false, true},
        {"windows-1252 text", "caf\xE9 cr\xE8me", false, false},
        {"lone continuation", "a\x80", false, false},
        {"overlong slash", "\xC0\xAF", false, false},
        {"overlong three-byte", "\xE0\x80\x80", false, false},
        {"surrogate", "\xED\xA0\x80", false, false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, false},
        {"byte FF", "\xFF", false, false},
        {"lead byte without continuation", "\xC3x", true, false},
        {"cut two-byte at end of file", "ab\xC3", false, false},
        {"cut two-byte at read limit", "ab\xC3", true, true},
        {"cut four-byte at read limit", "ab\xF0\x9F\x98", true, true},
        {"cut overlong at read limit", "ab\xE0\x80", true, false},
        {"cut surrogate at read limit", "ab\xED\xA0", true, false},
        {"cut past U+10FFFF at read limit", "ab\xF4\x90", true, false},
    };
    for (const Utf8Case &c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes, c.cutAtLimit), c.valid) << c.name;
}

TEST(TextFile, FileProbeLooksOnlyAtItsLimitAndRewinds)
{
    // The read limit cuts the euro sign after its first byte; an invalid byte past the limit is not seen.
    QByteArray bytes(Utf8ProbeLimit - 1, 'x');
    bytes += "\xE2\x82\xAC\xFF";
    QBuffer cut(&bytes);
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    // Starting at 10 shows that the probe reads from the beginning: from here its window would
    // reach the invalid last byte. It ends at 0, not at the position it was given.
    cut.seek(10);
    EXPECT_TRUE(IsFileUTF8NoBOM(cut));
    EXPECT_EQ(cut.pos(), 0);
    EXPECT_FALSE(IsFileUTF8(cut));

    QByteArray oneByte("a");
    QBuffer tiny(&oneByte);
    ASSERT_TRUE(tiny.open(QIODevice::ReadOnly));
    // A single byte is too little to decide on, even though "a" is well-formed.
    EXPECT_FALSE(IsFileUTF8NoBOM(tiny));

    // E9 alone is not valid UTF-8, so IsFileUTF8 goes by the mark and not by the text after it.
    QByteArray withBom("\xEF\xBB\xBF\xE9");
    QBuffer bom(&withBom);
    ASSERT_TRUE(bom.open(QIODevice::ReadOnly));
    EXPECT_TRUE(IsFileUTF8(bom));
    EXPECT_FALSE(IsFileUTF8NoBOM(bom));
    EXPECT_TRUE(IsFileUTF8NoBOM_FromStream(bom));
}

class TextFileOnDisk : public ::testing::Test
{
protected:
    // Reuses one path, so each call replaces the text of the call before. The file is closed on
    // return and can be read at once. EXPECT is used because ASSERT needs a function that returns
    // void.
    QString write(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("text.sql"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    QByteArray read(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir dir;
};

TEST_F(TextFileOnDisk, LoadDecodesByBomThenUtf8ThenLegacyCodePageWithCrLfLines)
{
    // The mark does not appear in the text, and the last line gets a CRLF even where the file has
    // none. An empty file has no line and gives an empty string.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"utf-8 bom", "\xEF\xBB\xBF\xC3\xA4\n", QStringLiteral("ä\r\n")},
        {"utf-16le bom", QByteArray("\xFF\xFE\xE4\x00\n\x00", 6), QStringLiteral("ä\r\n")},
        {"utf-16be bom", QByteArray("\xFE\xFF\x00\xE4\x00\n", 6), QStringLiteral("ä\r\n")},
        {"utf-8 without bom", "\xE2\x82\xAC", QStringLiteral("€\r\n")},
        // 0x80 is the euro sign in Windows-1252, a control character in Latin-1.
        {"windows-1252", "caf\xE9 \x80", QStringLiteral("café €\r\n")},
        {"mixed line ends", "a\rb\nc\r\nd", QStringLiteral("a\r\nb\r\nc\r\nd\r\n")},
        {"empty", "", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LoadStringFromFile(write(c.bytes)), c.text) << c.name;
}

// Answers with a fixed code page name, so the result does not depend on the machine or its
// settings.
class FixedCodePage : public TextEncodingServices
{
public:
    explicit FixedCodePage(QString name)
        : m_name(std::move(name))
    {
    }
    QString LegacyCodePage() const override { return m_name; }

private:
    QString m_name;
};

TEST_F(TextFileOnDisk, LegacyCodePageComesFromTheSetting)
{
    TextEncoding::install(std::make_unique<FixedCodePage>(QStringLiteral("windows-1251")));
    // These bytes are not valid UTF-8, which is what sends the loader to the code page.
    EXPECT_EQ(LoadStringFromFile(write("\xC0\xE1\xE2")), QStringLiteral("Абв\r\n"));

    TextEncoding::install(std::make_unique<FixedCodePage>(QStringLiteral("no-such-code-page")));
    // The unknown name matters because C0 cannot be UTF-8; the load fails instead of returning
    // wrongly decoded text.
    EXPECT_THROW(LoadStringFromFile(write("\xC0")), Error);
    TextEncoding::install(nullptr);
}

// The program's own settings files read an old file in the legacy code page as a text file does: the
// preferences file, a side file of the preferences and a memory table's file.
TEST_F(TextFileOnDisk, SettingsFilesReadTheLegacyCodePageToo)
{
    TextEncoding::install(std::make_unique<FixedCodePage>(QStringLiteral("windows-1251")));
    // Runs on every way out, including the early return of a failed ASSERT, so the code page does
    // not leak into later tests.
    const auto uninstall = qScopeGuard([] { TextEncoding::install(nullptr); });
    EXPECT_EQ(IniFile::parse("[S]\r\nk=\xC0\xE1\xE2\r\n").value(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("Абв"));

    QFile side(dir.filePath(QStringLiteral("DefAutoReplaceFile.br")));
    ASSERT_TRUE(side.open(QIODevice::WriteOnly));
    side.write("\xE0=\xC0\xE1\xE2");
    side.close();
    SettingsStore store{SettingsRegistry::standard(), std::make_unique<FolderLocations>(dir.path())};
    // No none.ini is created, so the text can come only from the side file in the same folder.
    store.load(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(store.text(QStringLiteral("MUIEditorAutoReplace")), QStringLiteral("а=Абв"));

    MemTable table;
    table.addField({QStringLiteral("NAME"), FieldKind::String, 20});
    table.open();
    table.appendRow({QStringLiteral("x")});
    const QString xml = dir.filePath(QStringLiteral("table.xml"));
    TMemTableEhHelper::SaveToXMLFile(table, xml);
    QFile saved(xml);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QByteArray bytes = saved.readAll();
    saved.close();
    // Turns the saved table into an old file: the mark is removed, as it would decide for UTF-8,
    // and the one value is replaced by legacy bytes.
    bytes.replace("\xEF\xBB\xBF", "").replace(">x<", ">\xC0\xE1\xE2<");
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
    saved.write(bytes);
    saved.close();
    // Emptied so that the single record found afterwards must come from the file.
    table.emptyTable();
    TMemTableEhHelper::LoadFromXMLFile(table, xml);
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.valueAt(0, 0).toString(), QStringLiteral("Абв"));
}

TEST_F(TextFileOnDisk, SaveWritesUtf8WithBomAndCrLfLinesAndReadsBack)
{
    const QString path = dir.filePath(QStringLiteral("saved.sql"));
    SaveStringToFile(path, QStringLiteral("select 'ä'\nfrom dual;\r\n/"));
    EXPECT_EQ(read(path), QByteArray("\xEF\xBB\xBFselect '\xC3\xA4'\r\nfrom dual;\r\n/\r\n"));
    // Reading back gives the normalised text, not the string that was saved: the lone LF is now
    // CRLF and the last line has an end.
    EXPECT_EQ(LoadStringFromFile(path), QStringLiteral("select 'ä'\r\nfrom dual;\r\n/\r\n"));
}

TEST_F(TextFileOnDisk, UnreadableOrUnwritablePathsThrow)
{
    EXPECT_THROW(LoadStringFromFile(dir.filePath(QStringLiteral("missing.sql"))), Error);
    // Missing folders are not created when saving.
    EXPECT_THROW(SaveStringToFile(dir.filePath(QStringLiteral("no/such/folder/a.sql")), QStringLiteral("x")), Error);
}

} // namespace
