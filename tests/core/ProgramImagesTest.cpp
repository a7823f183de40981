#include "core/images/ProgramImages.h"
#include "core/objects/ObjectKinds.h"
#include "core/preferences/ToolbarSet.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

bool drawsSomething(const QIcon &icon)
{
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// Every picture index an object kind has in any state names a picture that draws, and a state's
// picture is told apart from the kind's own.
TEST(ProgramImagesTest, EveryKindInEveryStateHasADrawnPicture)
{
    for (int kind = 0; kind <= wjPercentSymbolAfterColumn; ++kind) {
        for (int state = oswjNormal; state <= oswjLockedAndExpired; ++state) {
            const int index = GetObjectDefImageIndex(TObjectTypeWj(kind), TObjectStateWj(state));
            if (index >= 0) {
                EXPECT_TRUE(drawsSomething(ProgramImages::objectImage(index))) << kind << " " << state << " " << index;
            }
        }
    }
    for (const int index : ProgramImages::objectImageIndexes()) {
        EXPECT_TRUE(drawsSomething(ProgramImages::objectImage(index))) << index;
    }
    EXPECT_TRUE(ProgramImages::objectImage(-1).isNull());
    EXPECT_TRUE(ProgramImages::objectImage(1).isNull());

    const QImage procedure = ProgramImages::objectImage(GetObjectDefImageIndex(wjProcedure, oswjNormal)).pixmap(16, 16).toImage();
    const QImage invalid = ProgramImages::objectImage(GetObjectDefImageIndex(wjProcedure, oswjInvalid)).pixmap(16, 16).toImage();
    EXPECT_NE(procedure.convertToFormat(QImage::Format_ARGB32), invalid.convertToFormat(QImage::Format_ARGB32));
}

TEST(ProgramImagesTest, EveryToolbarCommandHasAnImage)
{
    for (const ToolbarSet::Toolbar &toolbar : ToolbarSet::catalog()) {
        if (toolbar.name == ToolbarSet::kSeparator)
            continue;
        EXPECT_TRUE(drawsSomething(ProgramImages::commandImage(toolbar.name))) << toolbar.name.toStdString();
        EXPECT_FALSE(ToolbarSet::image(toolbar.name).isNull()) << toolbar.name.toStdString();
    }
    EXPECT_TRUE(ProgramImages::commandImage(ToolbarSet::kSeparator).isNull());
}

} // namespace
