/*
 * Exercises small helpers that share no code with each other: a case-insensitive dictionary, the
 * watch expression functions, a sort, bitmap rotation and image format detection. The tests call
 * them directly with literal input and compare exact results. Watch expressions combine two of the
 * parts, as values come from the dictionary and arithmetic from an evaluator installed for the
 * whole process. That evaluator is the one piece of shared state, so the test that installs it
 * also removes it.
 */
#include "core/services/ExpressionServices.h"
#include "core/utils/GraphicFormats.h"
#include "core/utils/MyDictionary.h"
#include "core/utils/QuickSort.h"
#include "core/utils/RotateBitmap.h"
#include "core/utils/WatchExpressions.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <numbers>

namespace {

TEST(SmallUtilitiesTest, DictionaryKeepsFirstValueAndIgnoresCase)
{
    TMyDictionary dictionary;
    dictionary.Add("I", "1");
    // Ignored as a repeat of "I", so four calls leave three entries and the value stays "1".
    dictionary.Add("i", "2");
    dictionary.Add("zeta", "z");
    dictionary.Add("Alpha", "a");
    EXPECT_EQ(dictionary.Count(), 3);

    QString value;
    EXPECT_TRUE(dictionary.TryGetValue("i", value));
    EXPECT_EQ(value, "1");
    EXPECT_TRUE(dictionary.TryGetValue("ALPHA", value));
    EXPECT_EQ(value, "a");
    EXPECT_TRUE(dictionary.TryGetValue("Zeta", value));
    EXPECT_EQ(value, "z");
    EXPECT_FALSE(dictionary.TryGetValue("beta", value));
    // A failed lookup leaves the caller's variable alone; it still holds the value found before.
    EXPECT_EQ(value, "z");

    dictionary.Clear();
    EXPECT_EQ(dictionary.Count(), 0);
    EXPECT_FALSE(dictionary.TryGetValue("i", value));
}

TEST(SmallUtilitiesTest, WatchExpressions)
{
    QStringList names = {"i"};
    // Names are appended in order of appearance. The given i covers both i and I, 1e5 is a number
    // and not a name, and #, _ and non-ASCII letters belong to a name.
    GetVarsFromExpr(QString::fromUtf8("arr(i + j#1) * ÿx_2 - 1e5 + I"), names);
    EXPECT_EQ(names, QStringList({"i", "arr", "j#1", QString::fromUtf8("ÿx_2")}));

    TMyDictionary values;
    values.Add("i", "4");
    values.Add("n", "10");
    // The value is put in, but the sum stays as text until an evaluator is installed further down.
    EXPECT_EQ(UnWrapVariablesToExpr("arr(i+1)", values), "arr(4+1)");
    EXPECT_EQ(UnWrapVariablesToExpr("arr(I)", values), "arr(4)");
    // Whole names are replaced: idx has no value and is not touched although it starts with i.
    EXPECT_EQ(UnWrapVariablesToExpr("arr(idx+n)", values), "arr(idx+10)");
    EXPECT_EQ(UnWrapVariablesToExpr("arr()", values), "arr()");
    EXPECT_EQ(UnWrapVariablesToExpr("plain", values), "plain");

    // Adds integers joined by plus signs and gives nullopt as soon as one term is not a number,
    // which stands for an expression that cannot be calculated.
    class Adder : public ExpressionServices
    {
    public:
        std::optional<qint64> CalculateExpr(const QString &s) override
        {
            const QStringList terms = s.split(u'+');
            qint64 sum = 0;
            for (const QString &term : terms) {
                bool ok = false;
                sum += term.toLongLong(&ok);
                if (!ok)
                    return std::nullopt;
            }
            return sum;
        }
    };
    ExpressionEvaluator::install(std::make_unique<Adder>());
    EXPECT_EQ(UnWrapVariablesToExpr("arr(i+1).field", values), "arr(5).field");
    // With idx unknown, the index cannot be calculated and the text stays as it was.
    EXPECT_EQ(UnWrapVariablesToExpr("arr(idx+1)", values), "arr(idx+1)");
    ExpressionEvaluator::install(nullptr);
}

TEST(SmallUtilitiesTest, QuickSort)
{
    const std::pair<QList<int>, QList<int>> cases[] = {
        {{}, {}},
        {{3, 1, 2}, {1, 2, 3}},
        {{5, 5, 1, 5, -2, 1}, {-2, 1, 1, 5, 5, 5}},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{1}, {1}},
    };
    // Taken by value because qSort works in place and the table is const.
    for (auto [input, expected] : cases) {
        qSort(input);
        EXPECT_EQ(input, expected);
    }
}

TEST(SmallUtilitiesTest, QuarterTurnSwapsSidesAndTurnsClockwise)
{
    QImage picture(100, 50, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    picture.setPixelColor(0, 0, Qt::red);

    // Turning clockwise, the pixel at (x, y) lands at (49 - y, x), so the red corner (0, 0) moves
    // to (49, 0).
    RotateBitmap(picture, float(std::numbers::pi / 2), true);
    EXPECT_EQ(picture.size(), QSize(50, 100));
    EXPECT_EQ(picture.pixelColor(49, 0), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));

    QImage kept(40, 40, QImage::Format_ARGB32);
    kept.fill(Qt::white);
    // Without resizing, an eighth of a turn swings the picture's corners out of the frame, and the
    // frame's own corners show the fill colour.
    RotateBitmap(kept, float(std::numbers::pi / 4), false, Qt::blue);
    EXPECT_EQ(kept.size(), QSize(40, 40));
    EXPECT_EQ(kept.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(kept.pixelColor(20, 20), QColor(Qt::white));
}

TEST(SmallUtilitiesTest, ImageSignatures)
{
    // Builds 16 bytes: order mark, version, offset and eight zeros. The version and offset must be
    // written in the byte order that the mark announces.
    const auto tiff = [](const char *order, const QByteArray &version, const QByteArray &offset) -> QByteArray {
        return QByteArray(order) + version + offset + QByteArray(8, '\0');
    };
    // Lengths are given where the bytes contain zeros, since a plain literal would end at the
    // first one. The GIF cases fix the smallest accepted size: 6 + 17 = 23 bytes pass, 22 do not.
    const std::pair<QByteArray, TImageFormat> cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0", 4), ifJPEG},
        {QByteArray("\x89PNG\r\n\x1A\n....", 12), ifPNG},
        {QByteArray("BM123456"), ifBMP},
        {tiff("II", QByteArray("\x2A\x00", 2), QByteArray("\x08\x00\x00\x00", 4)), ifTIFF},
        {tiff("MM", QByteArray("\x00\x2A", 2), QByteArray("\x00\x00\x00\x08", 4)), ifTIFF},
        {tiff("MM", QByteArray("\x00\x2A", 2), QByteArray("\x00\x00\x00\x10", 4)), ifUnknown},
        {tiff("II", QByteArray("\x2B\x00", 2), QByteArray("\x08\x00\x00\x00", 4)), ifUnknown},
        {QByteArray("GIF89a") + QByteArray(17, 'x'), ifGIF},
        {QByteArray("gif89a") + QByteArray(17, 'x'), ifGIF},
        {QByteArray("GIF89a") + QByteArray(16, 'x'), ifUnknown},
        {QByteArray("\x89PNG", 4), ifUnknown},
        {QByteArray(), ifUnknown},
    };
    for (const auto &[bytes, format] : cases) {
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(GetImgFormatFromStream(buffer), format) << bytes.toHex().toStdString();
        EXPECT_EQ(buffer.pos(), 0);
    }
}

TEST(SmallUtilitiesTest, SignatureIsReadFromTheCurrentPosition)
{
    QByteArray data = QByteArray("header") + QByteArray("\xFF\xD8rest", 6);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(GetImgFormatFromStream(buffer), ifUnknown);
    // Six is the length of "header", so the probe now meets FF D8, and afterwards it must return
    // to 6 and not to 0.
    buffer.seek(6);
    EXPECT_EQ(GetImgFormatFromStream(buffer), ifJPEG);
    EXPECT_EQ(buffer.pos(), 6);
    EXPECT_EQ(SwapLong(0x11223344u), 0x44332211u);
}

} // namespace
