#pragma once

class EmulatorDatabase;

// DBMS_SCHEDULER: jobs, programs (with their arguments), schedules, chains (steps and rules), windows,
// groups and job classes, kept as catalog rows with their attributes by name; SET_ATTRIBUTE[_NULL],
// ENABLE, DISABLE and RUN_JOB, which runs a job's PL/SQL in the calling session and logs one run.
// Nothing runs by itself: there is no job coordinator.
void registerSchedulerPackage(EmulatorDatabase &database);
