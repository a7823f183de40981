#include "core/dialogs/FileDialogFilter.h"

#include <gtest/gtest.h>

namespace {

TEST(FileDialogFilter, StandardEntriesAreAppendedOnlyWhereMissingAndAllIsLowerCase)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("PKB|*.PKB"), QStringLiteral("pkb|*.pkb|sql|*.sql|txt|*.txt|any|*.*")},
        {QStringLiteral("SQL|*.SQL"), QStringLiteral("sql|*.sql|txt|*.txt|any|*.*")},
        {QStringLiteral("sql|*.sql|TXT|*.TXT|Any|*.*"), QStringLiteral("sql|*.sql|txt|*.txt|any|*.*")},
        {QString(), QStringLiteral("sql|*.sql|txt|*.txt|any|*.*")},
    };
    for (const auto &[filter, expected] : cases) {
        SCOPED_TRACE(filter.toStdString());
        EXPECT_EQ(AddStandardFilterEntries(filter), expected);
    }
}

TEST(FileDialogFilter, PairsBecomeNameFilters)
{
    EXPECT_EQ(FileDialogNameFilters(QStringLiteral("sql|*.sql|Package|*.pks;*.pkb|dangling")),
              QStringList({QStringLiteral("sql (*.sql)"), QStringLiteral("Package (*.pks *.pkb)")}));
    EXPECT_TRUE(FileDialogNameFilters(QString()).isEmpty());
}

} // namespace
