/*
 * Exercises the INI reader and writer as a pair: text is parsed, perhaps edited, serialized and
 * often parsed again. Section and key names are found without regard to case but keep the spelling
 * they were first written with. Content the program does not know, comments included, has to
 * survive an edit. Names and values that could be mistaken for file structure must not change the
 * sections or keys that are read back.
 */
#include "core/errors/Error.h"
#include "core/settings/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(IniFile, RoundTripKeepsUnknownSectionsKeysAndComments)
{
    const QByteArray original = "; written by hand\r\n"
                                "[ViewEditor]\r\n"
                                "Width=640\r\n"
                                "; note inside a section\r\n"
                                "[Oracle Options]\r\n"
                                "CBPingSessionEvery=0\r\n"
                                "SomeFutureKey= spaced value \r\n";
    IniFile ini = IniFile::parse(original);
    // The different letter case must find the existing key and change it in place, not add a
    // second one.
    ini.setValue(QStringLiteral("oracle options"), QStringLiteral("cbpingsessionevery"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("New Section"), QStringLiteral("Key"), QStringLiteral("v"));

    // Written with the CR LF line ends it was read with.
    EXPECT_EQ(ini.serialize(), QByteArray("; written by hand\r\n"
                                          "\r\n[ViewEditor]\r\nWidth=640\r\n; note inside a section\r\n"
                                          "\r\n[Oracle Options]\r\nCBPingSessionEvery=1\r\nSomeFutureKey= spaced value \r\n"
                                          "\r\n[New Section]\r\nKey=v\r\n"));
    const IniFile again = IniFile::parse(ini.serialize());
    EXPECT_EQ(again.value(QStringLiteral("VIEWEDITOR"), QStringLiteral("width")), QStringLiteral("640"));
    EXPECT_EQ(again.sectionNames(),
              (QStringList{QStringLiteral("ViewEditor"), QStringLiteral("Oracle Options"), QStringLiteral("New Section")}));
}

TEST(IniFile, RepeatedSectionsMergeAndTheFirstOfRepeatedKeysWins)
{
    IniFile ini = IniFile::parse("[A]\nk=1\nk=2\n[B]\nx=0\n[a]\nm=3\n");
    EXPECT_EQ(ini.value(QStringLiteral("A"), QStringLiteral("K")), QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("a"), QStringLiteral("m")), QStringLiteral("3"));
    // The later [a] joins the first [A], so it adds no section of its own, and its key m comes
    // after the two k lines.
    EXPECT_EQ(ini.sectionNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    ini.setValue(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("9"));
    EXPECT_EQ(ini.keyNames(QStringLiteral("A")), (QStringList{QStringLiteral("k"), QStringLiteral("k"), QStringLiteral("m")}));
    // Setting changes the first k, the one that lookups return. Had it changed the second, the new
    // value could never be read back. The repeated line itself stays.
    EXPECT_EQ(ini.value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("9"));
}

TEST(IniFile, ReadsUtf8WithOrWithoutMarkAndFallsBackToTheLegacyCodePage)
{
    // The literal is split before the e because a hex escape takes in all hex digits that follow,
    // and e is one.
    EXPECT_EQ(IniFile::parse("\xEF\xBB\xBF[S]\nk=Gr\xC3\xBC\xC3\x9F" "e\n").value(QStringLiteral("S"), QStringLiteral("k")),
              QStringLiteral("Grüße"));
    // The bytes FC DF are not valid UTF-8, which is what sends the reader to the legacy code page,
    // where they stand for ü and ß.
    EXPECT_EQ(IniFile::parse("[S]\nk=Gr\xFC\xDF" "e\n").value(QStringLiteral("S"), QStringLiteral("k")),
              QStringLiteral("Grüße"));
}

TEST(IniFile, AValueCannotBreakTheLineStructure)
{
    IniFile ini;
    // Written as it is, this value would start a section of its own on the next read.
    ini.setValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a\n[Evil]\nx=1"));
    const IniFile again = IniFile::parse(ini.serialize());
    EXPECT_EQ(again.sectionNames(), QStringList{QStringLiteral("S")});
}

TEST(IniFile, FilesRoundTripByteForByte)
{
    // These files already have the layout the writer produces, with a blank line between sections,
    // so nothing may differ.
    const QByteArray files[] = {
        "[]\nk=1\n",                       // a section named by nothing is not the lines before any section
        "top=0\n\n[]\nk=1\n",
        "[S]\r\nk=v\r\r\n",                 // a CR before the CR LF belongs to the value
        "[S]\nk=a\rb\n",                     // a lone CR in a file with LF line ends
        "[a%25b]\nx%3Dy=1\n%3Bk=2\n",         // escaped names
    };
    for (const QByteArray &file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(IniFile::parse(file).serialize(), file);
    }
    EXPECT_EQ(IniFile::parse("[]\nk=1\n").sectionNames(), QStringList{QString()});
    EXPECT_EQ(IniFile::parse("[]\nk=1\n").value(QString(), QStringLiteral("k")), QStringLiteral("1"));
    // Only the last CR LF is the line end. The CR before it has to stay in the value, or saving an
    // untouched file would alter it.
    EXPECT_EQ(IniFile::parse("[S]\r\nk=v\r\r\n").value(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("v\r"));
    // A value ending in CR in a file with LF line ends: written with CR LF so that the CR stays its own.
    const QByteArray lfWithCr = IniFile::parse("\n[S]\nk=a\r\n").serialize();
    // The whole file changes to CR LF, the [S] line included, and the blank line at the top is not
    // kept.
    EXPECT_EQ(lfWithCr, QByteArray("[S]\r\nk=a\r\r\n"));
    EXPECT_EQ(IniFile::parse(lfWithCr).value(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("a\r"));
}

TEST(IniFile, NamesThatWouldBreakTheFileAreWrittenSoTheyReadBack)
{
    // Grid column layouts build keys from column names, which may hold any character.
    const QString keys[] = {QStringLiteral("A=B.Width"), QStringLiteral("line\nbreak"), QStringLiteral(";not a comment"),
                            QStringLiteral("#hash"), QStringLiteral("SERIAL#.Width"), QStringLiteral("100%"),
                            QStringLiteral("[x]"), QStringLiteral("cr\rkey")};
    // The last name is empty on purpose: such a section is real and must not be confused with
    // lines that stand before any section.
    const QString sections[] = {QStringLiteral("Grid\n[Evil]"), QStringLiteral("50% [done]"), QString()};
    IniFile ini;
    for (const QString &section : sections)
        for (const QString &key : keys)
            ini.setValue(section, key, section + key);
    const IniFile again = IniFile::parse(ini.serialize());
    EXPECT_EQ(again.sectionNames(), QStringList(std::begin(sections), std::end(sections)));
    for (const QString &section : sections) {
        EXPECT_EQ(again.keyNames(section), QStringList(std::begin(keys), std::end(keys)));
        // Names come back exactly, but values do not: a CR or LF in a value is written as a space.
        // The first section with "[x]" therefore reads "Grid [Evil][x]".
        for (const QString &key : keys)
            EXPECT_EQ(again.value(section, key), QString(section + key).replace(u'\r', u' ').replace(u'\n', u' '));
    }
    // A # is harmless after the first character, so it is left readable and not escaped.
    EXPECT_TRUE(ini.serialize().contains("\nSERIAL#.Width="));
}

TEST(IniFile, MissingFileReadsEmptyAndAFailedWriteIsAnError)
{
    QTemporaryDir dir;
    // A file that is not there yet counts as empty settings, not as a failure.
    EXPECT_TRUE(IniFile::load(dir.filePath(QStringLiteral("absent.ini"))).sectionNames().isEmpty());

    IniFile ini;
    ini.setValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_THROW(ini.save(dir.filePath(QStringLiteral("no/such/folder.ini"))), Error);
    // The path is an existing folder, so it cannot be written as a file. This fails for another
    // reason than the missing parent folder above, yet gives the same kind of error.
    EXPECT_THROW(ini.save(dir.path()), Error);
}

} // namespace
