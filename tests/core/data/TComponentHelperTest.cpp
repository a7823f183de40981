/*
 * Checks that closing data sets reaches those owned by a frame inside the window, and how the two
 * variants treat one that refuses to close: CloseDataSets lets the error out, CloseDataSetsSafe
 * goes on with the rest.
 */
#include "core/data/TComponentHelper.h"
#include "platform/data/DataError.h"
#include "platform/data/MemTable.h"

#include <gtest/gtest.h>

namespace {

// The owner deletes the table, so callers keep a plain pointer.
MemTable *openTable(QObject *owner)
{
    auto *table = new MemTable(owner);
    table->addField({QStringLiteral("ID"), FieldKind::Integer});
    table->open();
    return table;
}

} // namespace

TEST(TComponentHelper, ClosesTheDataSetsOfTheWholeOwnerTree)
{
    QObject window;
    auto *frame = new QObject(&window);
    MemTable *own = openTable(&window);
    MemTable *failing = openTable(frame);
    MemTable *nested = openTable(frame);
    failing->setHandler(DataSetEvent::BeforeClose, [](DataSet &) { throw DataError("busy"); });

    EXPECT_THROW(TComponentHelper::CloseDataSets(window), DataError);
    EXPECT_TRUE(failing->isActive());

    TComponentHelper::CloseDataSetsSafe(window);
    EXPECT_FALSE(own->isActive());
    EXPECT_FALSE(nested->isActive());
    EXPECT_TRUE(failing->isActive()) << "its error was ignored, the others were still closed";
}
