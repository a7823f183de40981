#pragma once

class EmulatorDatabase;

// DBMS_SQLTUNE.REPORT_SQL_MONITOR: a short monitoring report of a session's last statement (its
// text, when it ran, how it ended), as text or HTML.
void registerSqltunePackage(EmulatorDatabase &database);
