/*
 * Checks the message, the create-or-drop flag, the object kind and the cache clearing that follow
 * from a statement's numeric code. In these cases the session cache is cleared once when the flag
 * is true and not at all otherwise.
 */
#include "core/objects/StatementFeedback.h"

#include "FakeServices.h"

#include <gtest/gtest.h>

namespace {

TEST(StatementFeedbackTest, TextsAndEffectsBySqlFunctionCode)
{
    struct Case
    {
        int code;
        const char *text;
        bool createOrDrop;
        TObjectTypeWj kind;
        int cacheClears;
    };
    const Case cases[] = {
        {85, "Table truncated", false, wjUnknown, 0},
        {1, "Table created", true, wjTable, 1},
        {4, "Done", false, wjUnknown, 0},
        {42, "Database link created", true, wjExternal_Database, 1},
        {56, "Savepoint created", true, wjSavePoint, 1},
        {99, "Package body dropped", true, wjPackage_Body, 1},
        {26, "Table altered", false, wjUnknown, 0},
        {63, "Index analyzed", false, wjUnknown, 0},
        {34, "PL/SQL procedure successfully completed", false, wjUnknown, 0},
    };
    for (const Case &c : cases) {
        // New fakes for each case, so cacheClears counts one call only.
        InstalledFakes fakes;
        // No case expects wjView, so a kind left unwritten is noticed; starting from true shows
        // that the flag is also reset.
        bool createOrDrop = true;
        TObjectTypeWj kind = wjView;
        EXPECT_EQ(GetSqlTypeExecTextSuccessful(c.code, createOrDrop, kind), c.text) << c.code;
        EXPECT_EQ(createOrDrop, c.createOrDrop) << c.code;
        EXPECT_EQ(kind, c.kind) << c.code;
        EXPECT_EQ(fakes.session->cacheClears, c.cacheClears) << c.code;
    }
}

} // namespace
