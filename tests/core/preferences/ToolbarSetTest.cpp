/*
 * Exercises the functions that read, filter and write the toolbar file, and those that grey out
 * button images. Button names go from the file through a filter to captions for display, and from
 * captions back to names for saving. A missing file and an empty one mean different things: the
 * first gives the default set, the second a toolbar with no buttons.
 */
#include "core/errors/Error.h"
#include "core/preferences/ToolbarSet.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(ToolbarSetTest, WithoutAFileTheDefaultSetApplies)
{
    QTemporaryDir dir;
    const QStringList names = ToolbarSet::load(dir.filePath(QStringLiteral("ToolbarButtons.ini")));
    ASSERT_EQ(names.size(), 21);
    EXPECT_EQ(names.first(), QStringLiteral("ToolBarNew"));
    EXPECT_EQ(names.at(1), ToolbarSet::kSeparator);
    EXPECT_EQ(names.last(), QStringLiteral("ToolBarExplainPlan"));
    // The default set holds only known buttons, so filtering leaves it as it is.
    EXPECT_EQ(ToolbarSet::shownNames(names), names);
}

TEST(ToolbarSetTest, AnEmptyFileShowsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ToolbarButtons.ini"));
    // The file exists, so its emptiness is taken as the user's choice and the defaults stay out.
    writeFile(path, {});
    EXPECT_TRUE(ToolbarSet::load(path).isEmpty());
}

TEST(ToolbarSetTest, FileLinesKeepOrderAndSeparatorsAndDropUnknownNamesOnSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ToolbarButtons.ini"));
    // Two separators in a row are both kept, while ToolBarGone matches no known button.
    writeFile(path, "ToolBarExecute\r\nToolBarSeparator\r\nToolBarSeparator\r\nToolBarGone\r\nToolBarCommit\r\n");
    const QStringList names = ToolbarSet::load(path);
    const QStringList shown = {QStringLiteral("ToolBarExecute"), ToolbarSet::kSeparator, ToolbarSet::kSeparator,
                               QStringLiteral("ToolBarCommit")};
    EXPECT_EQ(ToolbarSet::shownNames(names), shown);

    const QStringList captions = ToolbarSet::selectedCaptions(names);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Execute"), QStringLiteral("Separator"),
                                     QStringLiteral("Separator"), QStringLiteral("Commit")}));
    const QStringList available = ToolbarSet::availableCaptions(names);
    EXPECT_FALSE(available.contains(QStringLiteral("Separator")));
    EXPECT_FALSE(available.contains(QStringLiteral("Execute")));
    EXPECT_TRUE(available.contains(QStringLiteral("Macro Record")));
    // The order ignores letter case, so the check needs a comparison that does so too.
    EXPECT_TRUE(std::is_sorted(available.begin(), available.end(),
                               [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));

    // An unknown name has no caption, so the trip through captions is what loses it. The saved
    // file then loads as exactly the shown names.
    ToolbarSet::save(path, ToolbarSet::namesFromCaptions(captions));
    EXPECT_EQ(ToolbarSet::load(path), shown);
}

TEST(ToolbarSetTest, SavingIntoAMissingFolderFailsClearly)
{
    QTemporaryDir dir;
    // Saving does not create folders on the way; it throws instead of losing the set silently.
    EXPECT_THROW(ToolbarSet::save(dir.filePath(QStringLiteral("no/such/ToolbarButtons.ini")), {}), Error);
}

TEST(ToolbarSetTest, DisabledImagesAreGreyWithTheFillTransparent)
{
    // The expected values fit half the brightness, rounded down, plus 96: white gives 127 + 96 =
    // 223 and black 0 + 96 = 96. Results therefore stay between 96 and 223.
    EXPECT_EQ(ToolbarSet::disabledGrey(QColor(125, 22, 0)), QColor(120, 120, 120));
    EXPECT_EQ(ToolbarSet::disabledGrey(Qt::white), QColor(223, 223, 223));
    EXPECT_EQ(ToolbarSet::disabledGrey(Qt::black), QColor(96, 96, 96));

    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 255, 255));
    image.setPixel(1, 0, qRgb(48, 48, 48)); // greys to 120, like the fill
    const QImage grey = ToolbarSet::disabledImage(image);
    EXPECT_EQ(grey.pixel(0, 0), qRgb(223, 223, 223));
    // Transparency is decided on the grey after conversion: 48 / 2 + 96 = 120 equals the grey of
    // the fill, so this pixel vanishes too. Only alpha is checked, as the colour no longer shows.
    EXPECT_EQ(qAlpha(grey.pixel(1, 0)), 0);
}

} // namespace
