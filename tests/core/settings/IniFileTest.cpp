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
    ini.setValue(QStringLiteral("oracle options"), QStringLiteral("cbpingsessionevery"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("New Section"), QStringLiteral("Key"), QStringLiteral("v"));

    EXPECT_EQ(ini.serialize(), QByteArray("; written by hand\n"
                                          "\n[ViewEditor]\nWidth=640\n; note inside a section\n"
                                          "\n[Oracle Options]\nCBPingSessionEvery=1\nSomeFutureKey= spaced value \n"
                                          "\n[New Section]\nKey=v\n"));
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
    EXPECT_EQ(ini.sectionNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    ini.setValue(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("9"));
    EXPECT_EQ(ini.keyNames(QStringLiteral("A")), (QStringList{QStringLiteral("k"), QStringLiteral("k"), QStringLiteral("m")}));
    EXPECT_EQ(ini.value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("9"));
}

TEST(IniFile, ReadsUtf8WithOrWithoutMarkAndFallsBackToTheLegacyCodePage)
{
    EXPECT_EQ(IniFile::parse("\xEF\xBB\xBF[S]\nk=Gr\xC3\xBC\xC3\x9F" "e\n").value(QStringLiteral("S"), QStringLiteral("k")),
              QStringLiteral("Grüße"));
    EXPECT_EQ(IniFile::parse("[S]\nk=Gr\xFC\xDF" "e\n").value(QStringLiteral("S"), QStringLiteral("k")),
              QStringLiteral("Grüße"));
}

TEST(IniFile, AValueCannotBreakTheLineStructure)
{
    IniFile ini;
    ini.setValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a\n[Evil]\nx=1"));
    const IniFile again = IniFile::parse(ini.serialize());
    EXPECT_EQ(again.sectionNames(), QStringList{QStringLiteral("S")});
}

TEST(IniFile, MissingFileReadsEmptyAndAFailedWriteIsAnError)
{
    QTemporaryDir dir;
    EXPECT_TRUE(IniFile::load(dir.filePath(QStringLiteral("absent.ini"))).sectionNames().isEmpty());

    IniFile ini;
    ini.setValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_THROW(ini.save(dir.filePath(QStringLiteral("no/such/folder.ini"))), Error);
    EXPECT_THROW(ini.save(dir.path()), Error);
}

} // namespace
