#pragma once

class EmulatorDatabase;

// DBMS_MVIEW.REFRESH (and DBMS_SNAPSHOT.REFRESH): each listed materialized view's container table gets
// its query's rows again, whatever the method asked.
void registerMaterializedViewPackage(EmulatorDatabase &database);
