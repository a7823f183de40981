#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/data/FieldValue.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

struct LocaleScope
{
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST(FieldValue, StorageTextReadsBackUnderAnyLocale)
{
    const struct
    {
        FieldKind kind;
        QVariant value;
        QString stored;
    } cases[] = {
        {FieldKind::Integer, QVariant(qlonglong(-1234567)), "-1234567"},
        {FieldKind::Float, QVariant(1234.5), "1234.5"},
        {FieldKind::Float, QVariant(0.1), "0.1"},
        {FieldKind::BCD, QVariant::fromValue(*Decimal::parse(u"-98765432109876543210.0123")),
         "-98765432109876543210.0123"},
        {FieldKind::Boolean, QVariant(true), "True"},
        {FieldKind::Date, QVariant(QDate(1926, 3, 4)), "1926-03-04"},
        {FieldKind::Time, QVariant(QTime(7, 8, 9, 10)), "07:08:09.010"},
        {FieldKind::DateTime, QVariant(QDateTime(QDate(2026, 12, 14), QTime(0, 0))), "2026-12-14"},
        {FieldKind::DateTime, QVariant(QDateTime(QDate(2026, 12, 14), QTime(23, 5, 1))), "2026-12-14 23:05:01"},
        {FieldKind::VarBytes, QVariant(QByteArray("\x00\xab\x10", 3)), "00AB10"},
    };
    for (const QLocale &writer : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        for (const auto &c : cases) {
            QString text;
            {
                LocaleScope scope(writer);
                text = storageText(c.kind, c.value);
            }
            EXPECT_EQ(text, c.stored);
            LocaleScope reader(QLocale(QLocale::Russian, QLocale::Russia));
            const auto back = parseStorageText(c.kind, text);
            ASSERT_TRUE(back) << text.toStdString();
            EXPECT_EQ(compareFieldValues(c.kind, *back, c.value), 0) << text.toStdString();
        }
    }
}

TEST(FieldValue, CoercionReadsStorageThenLocaleForm)
{
    LocaleScope scope(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(coerceFieldValue(FieldKind::Float, QVariant(QStringLiteral("1.5"))).toDouble(), 1.5);
    EXPECT_EQ(coerceFieldValue(FieldKind::Float, QVariant(QStringLiteral("2,5"))).toDouble(), 2.5);
    EXPECT_EQ(coerceFieldValue(FieldKind::Float, QVariant(QStringLiteral("1,500"))).toDouble(), 1.5)
        << "not 1500: stored numbers have no grouping";
    EXPECT_EQ(coerceFieldValue(FieldKind::Date, QVariant(QStringLiteral("14.12.2026"))).toDate(), QDate(2026, 12, 14));
    EXPECT_EQ(coerceFieldValue(FieldKind::DateTime, QVariant(QStringLiteral("2026-12-14 10:00:00"))).toDateTime(),
              QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    EXPECT_EQ(coerceFieldValue(FieldKind::LargeInt, QVariant(3.0)).toLongLong(), 3);
    EXPECT_FALSE(coerceFieldValue(FieldKind::Integer, QVariant(QString())).isValid()) << "empty text is null";
    EXPECT_EQ(coerceFieldValue(FieldKind::String, QVariant(QString())).toString(), QString());

    const QVariant wrong[][2] = {{QVariant(int(FieldKind::Integer)), QVariant(QStringLiteral("12x"))},
                                 {QVariant(int(FieldKind::Integer)), QVariant(2.5)},
                                 {QVariant(int(FieldKind::Date)), QVariant(QStringLiteral("31.02.2026"))},
                                 {QVariant(int(FieldKind::Boolean)), QVariant(QStringLiteral("maybe"))},
                                 {QVariant(int(FieldKind::BCD)), QVariant(QStringLiteral("1..2"))},
                                 {QVariant(int(FieldKind::VarBytes)), QVariant(QStringLiteral("0AG1"))},
                                 {QVariant(int(FieldKind::VarBytes)), QVariant(QStringLiteral("0A1"))}};
    for (const auto &w : wrong)
        EXPECT_THROW(coerceFieldValue(FieldKind(w[0].toInt()), w[1]), DataError) << w[1].toString().toStdString() << " as " << w[0].toInt();
}

TEST(FieldValue, ComparisonPutsNullsFirst)
{
    EXPECT_LT(compareFieldValues(FieldKind::Integer, QVariant(), QVariant(qlonglong(-5))), 0);
    EXPECT_GT(compareFieldValues(FieldKind::String, QVariant(QStringLiteral("")), QVariant()), 0);
    EXPECT_EQ(compareFieldValues(FieldKind::Date, QVariant(), QVariant()), 0);
}
