#pragma once

class EmulatorDatabase;

// DBMS_WORKLOAD_REPOSITORY.AWR_REPORT_TEXT and AWR_REPORT_HTML: a short report between two snapshots
// of the repository (the instance, the snapshots and their times, the SQL area's top statements), as
// text or as an HTML page without scripts. Called in SQL through TABLE(...), which the rewriter turns
// into the report's lines in the column OUTPUT. ORA-20200 for an unknown snapshot, an end that is not
// after the begin, and a restart between the two.
void registerWorkloadPackage(EmulatorDatabase &database);
