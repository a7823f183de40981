#include "core/sqltext/TransactionDetection.h"

#include <gtest/gtest.h>

namespace {

struct TransactionCase
{
    int sqlType;
    const char *text;
    bool canCommitAlready;
    bool directMode;
    OpenTransaction expected;
};

TEST(TransactionDetection, StatementsOpenTransactionsByTheirCodeAndText)
{
    using enum OpenTransaction;
    const TransactionCase cases[] = {
        {3, "insert into t values (1)", false, false, Yes},
        {5, "update t set n = 1", false, false, Yes},
        {9, "delete from t", false, false, Yes},
        {189, "merge into t using ...", false, false, Yes},
        {33, "set transaction read only", false, false, Yes},
        {4, "select * from t", false, false, No},
        {4, "select * from t", true, false, Yes},
        {4, "select * from t for update", false, false, AskSession},
        {4, "SELECT * FROM T FOR UPDATE NOWAIT", false, false, AskSession},
        // "for" inside a word and a later "update": only the session can tell.
        {4, "select format, last_update from t", false, false, AskSession},
        {4, "select update_date from t", false, false, No},
        {4, "select * from t where x = 'forupdate'", false, false, No},
        {34, "begin p; end;", false, false, AskSession},
        {34, "declare n number; begin null; end;", false, false, AskSession},
        {34, "call p()", false, false, AskSession},
        {34, "create or replace procedure p is begin null; end;", false, false, No},
        {54, "commit", true, false, No},
        {55, "rollback", true, false, No},
        {0, "merge into t using s on (1=1)", false, true, Yes},
        {0, "MERGE into t using s on (1=1)", false, true, Yes},
        {0, "merge into t using s on (1=1)", false, false, No},
        {1, "create table t2 (n number)", true, false, No},
    };
    for (const TransactionCase &c : cases) {
        SCOPED_TRACE(c.text);
        StatementAfterRun statement;
        statement.sqlType = c.sqlType;
        statement.text = QString::fromLatin1(c.text);
        statement.canCommitAlready = c.canCommitAlready;
        statement.directMode = c.directMode;
        EXPECT_EQ(StatementOpensTransaction(statement), c.expected);
    }
}

} // namespace
