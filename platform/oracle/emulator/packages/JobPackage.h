#pragma once

class EmulatorDatabase;

// DBMS_JOB: jobs kept in the job queue's table (SUBMIT gives the new number back), changed, marked
// broken, removed, and run in the calling session by RUN, which works out the next date from the
// interval. Nothing runs by itself.
void registerJobPackage(EmulatorDatabase &database);
