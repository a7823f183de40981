#include "platform/oracle/emulator/sqlite/SqliteStepping.h"

#include <sqlite3.h>

namespace {

// The steps this thread is inside of, innermost first, each kept on its caller's stack: a plain
// pointer stays usable while static objects step during the program's exit.
struct SqliteStep
{
    const sqlite3 *db;
    const SqliteStep *outer;
};

thread_local const SqliteStep *innermostStep = nullptr;

} // namespace

int stepSqlite(sqlite3_stmt *statement)
{
    const SqliteStep step{sqlite3_db_handle(statement), innermostStep};
    innermostStep = &step;
    struct Leave
    {
        const SqliteStep *outer;
        ~Leave() { innermostStep = outer; }
    } const leave{step.outer};
    return sqlite3_step(statement);
}

bool isSteppingOn(const sqlite3 *db)
{
    for (const SqliteStep *step = innermostStep; step; step = step->outer) {
        if (step->db == db)
            return true;
    }
    return false;
}
