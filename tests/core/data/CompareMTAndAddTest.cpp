#include "core/data/CompareMTAndAdd.h"
#include "core/errors/Error.h"
#include "platform/data/MemTable.h"

#include <gtest/gtest.h>

namespace {

void makeHotKeys(MemTable &table, const QList<QVariantList> &rows)
{
    table.addField({QStringLiteral("ID"), FieldKind::Integer});
    table.addField({QStringLiteral("KEY"), FieldKind::String, 20});
    table.open();
    for (const QVariantList &row : rows)
        table.appendRow(row);
}

} // namespace

TEST(CompareMTAndAdd, AddsOnlyMissingKeysAndKeepsTheSortOrder)
{
    MemTable builtIn;
    makeHotKeys(builtIn, {{1, "F8"}, {2, "F9"}, {3, "Ctrl+E"}, {4, "F5"}});
    builtIn.last();
    MemTable user;
    makeHotKeys(user, {{3, "Ctrl+Enter"}, {1, "Shift+F8"}});
    user.setIndexFieldNames("KEY DESC");

    CompareMTAndAdd(builtIn, user, "id");

    EXPECT_EQ(builtIn.recNo(), 1);
    EXPECT_EQ(user.indexFieldNames(), "KEY DESC");
    QStringList keys;
    for (int row = 0; row < user.recordCount(); ++row)
        keys << QString::number(user.valueAt(row, 0).toLongLong()) + "=" + user.valueAt(row, 1).toString();
    EXPECT_EQ(keys, (QStringList{"1=Shift+F8", "2=F9", "4=F5", "3=Ctrl+Enter"}))
        << "user's own values win; missing built-ins are added and sorted in";

    CompareMTAndAdd(builtIn, user, "ID");
    EXPECT_EQ(user.recordCount(), 4) << "a second merge adds nothing";
}

TEST(CompareMTAndAdd, RefusesTablesThatDoNotMatch)
{
    MemTable a;
    makeHotKeys(a, {});
    MemTable b;
    b.addField({QStringLiteral("ID"), FieldKind::Integer});
    b.open();
    EXPECT_THROW(CompareMTAndAdd(a, b, "ID"), Error);
    MemTable c;
    makeHotKeys(c, {});
    EXPECT_THROW(CompareMTAndAdd(a, c, "NOPE"), Error);
}
