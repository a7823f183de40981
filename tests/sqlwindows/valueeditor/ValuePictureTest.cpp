#include "sqlwindows/valueeditor/ValueImagePage.h"
#include "sqlwindows/valueeditor/ValuePicture.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A 40 x 20 picture, red on the left half and blue on the right, in the given format.
QByteArray fixture(const char *format)
{
    QImage image(40, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 20, Qt::red);
    painter.fillRect(20, 0, 20, 20, Qt::blue);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, 95)) << format;
    return bytes;
}

bool near(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) < 40 && std::abs(actual.green() - expected.green()) < 40
        && std::abs(actual.blue() - expected.blue()) < 40;
}

TEST(ValuePicture, EachFormatIsReadAndNamed)
{
    const struct
    {
        const char *writer;
        const char *name;
    } cases[] = {{"JPG", "JPEG"}, {"PNG", "PNG"}, {"BMP", "BMP"}};
    for (const auto &c : cases) {
        const std::optional<ValuePicture> picture = DecodeValuePicture(fixture(c.writer));
        ASSERT_TRUE(picture) << c.writer;
        EXPECT_EQ(picture->format, QString::fromLatin1(c.name));
        EXPECT_EQ(picture->image.size(), QSize(40, 20)) << c.writer;
        EXPECT_TRUE(near(picture->image.pixelColor(5, 10), Qt::red)) << c.writer;
        EXPECT_TRUE(near(picture->image.pixelColor(35, 10), Qt::blue)) << c.writer;
        EXPECT_EQ(picture->infoText(), QStringLiteral(" %1  40 x 20").arg(QString::fromLatin1(c.name)));
    }
    // libjpeg reads the JPEG itself.
    EXPECT_EQ(DecodeJpeg(fixture("JPG")).size(), QSize(40, 20));
}

TEST(ValuePicture, DamagedOrForeignBytesGiveNoPictureAndNoCrash)
{
    QByteArray truncatedJpeg = fixture("JPG");
    truncatedJpeg.truncate(truncatedJpeg.size() / 3);
    QByteArray damagedJpeg = fixture("JPG");
    for (int i = 4; i < damagedJpeg.size(); i += 3)
        damagedJpeg[i] = char(0xFF);
    QByteArray truncatedPng = fixture("PNG");
    truncatedPng.truncate(40);
    const QByteArray cases[] = {
        QByteArray("\xFF\xD8\xFF\xE0 not really a jpeg at all, just some text that goes on", 56),
        truncatedPng,
        damagedJpeg,
        QByteArray("BM") + QByteArray(100, 'x'),
        QByteArray("plain text, no picture here; plain text, no picture here; plain text"),
        QByteArray(),
    };
    for (const QByteArray &bytes : cases) {
        const std::optional<ValuePicture> picture = DecodeValuePicture(bytes);
        EXPECT_TRUE(!picture || !picture->image.isNull());
    }
    EXPECT_FALSE(DecodeValuePicture(cases[0]));
    EXPECT_FALSE(DecodeValuePicture(cases[4]));
    EXPECT_TRUE(DecodeJpeg(cases[0]).isNull());
    // A JPEG cut short still shows what arrived, as viewers do; it must not crash.
    (void)DecodeJpeg(truncatedJpeg);
}

TEST(ValueImagePage, TurningRotatesTheShownPictureAndTheLinkToggles)
{
    ValueImagePage page;
    page.resize(300, 200);
    const std::optional<ValuePicture> picture = DecodeValuePicture(fixture("PNG"));
    ASSERT_TRUE(picture);
    page.showPicture(picture->image, picture->infoText());
    EXPECT_EQ(page.infoText(), QStringLiteral(" PNG  40 x 20"));

    page.turn(true);
    ASSERT_EQ(page.shownImage().size(), QSize(20, 40));
    // A quarter turn to the right puts the left (red) half on top.
    EXPECT_TRUE(near(page.shownImage().pixelColor(10, 5), Qt::red));
    EXPECT_TRUE(near(page.shownImage().pixelColor(10, 35), Qt::blue));
    page.turn(false);
    page.turn(false);
    EXPECT_TRUE(near(page.shownImage().pixelColor(10, 5), Qt::blue));

    EXPECT_FALSE(page.isFullSize());
    page.toggleFullSize();
    EXPECT_TRUE(page.isFullSize());
    EXPECT_TRUE(page.findChild<QLabel *>(QStringLiteral("LinkFullSize"))->text().contains(QStringLiteral("stretch")));
    page.clear();
    EXPECT_TRUE(page.shownImage().isNull());
    page.turn(true); // nothing to turn
    EXPECT_TRUE(page.infoText().isEmpty());
}

} // namespace
