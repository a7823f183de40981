#include "platform/data/DisplayTextWriter.h"
#include "platform/data/FieldValue.h"
#include "platform/data/RowPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Floats take a faster way where the locale writes numbers as C does: the text stays the locale's.
TEST(DisplayTextWriter, FloatsReadAsTheLocaleWritesThem)
{
    const double values[] = {0.0, -0.0, 1.5, -0.25, 1.0 / 3, 1e-7, -1.25e-5, 123456789012.0, 1e21, -3.5e300,
                             std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    const QLocale locales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Arabic, QLocale::Egypt)};
    for (const QLocale &locale : locales) {
        const DisplayTextWriter writer(locale);
        for (const double value : values) {
            FieldCell cell;
            cell.form = FieldCell::Form::Real;
            cell.real = value;
            QString text = QStringLiteral("x");
            writer.append(text, FieldKind::Float, cell);
            EXPECT_EQ(text.toStdString(), QString(u'x' + displayText(FieldKind::Float, value, locale)).toStdString())
                << locale.name().toStdString() << " " << value;
        }
    }
}

} // namespace
