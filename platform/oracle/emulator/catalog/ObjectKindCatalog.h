#pragma once

#include <QStringList>

// The catalog of the object kinds beyond tables, views and code: materialized views and their logs,
// table partitions, DBMS_JOB jobs, scheduler objects with their parts and log, queue tables and queues;
// and the dictionary views over them. Scheduler objects keep their attributes by name, so that
// SET_ATTRIBUTE needs no column of its own per attribute.
namespace ObjectKindCatalog {

// The tables (made by a migration step) and the scheduler's own objects every database has.
QStringList tableStatements();
// The tables of what CREATE and ALTER say of constraints, indexes and external tables beyond SQLite's
// own text (made by a later migration step).
QStringList storageDetailTableStatements();
// The table of the scheduler objects' attributes under `name`. Its key columns are NOT NULL: only then
// does SQLite know that a join on the whole key finds one row at most and leave out the attribute joins
// of the view columns a query does not read.
QString schedulerAttributesTableStatement(const QString &name);
// The index that reads a job's log newest first without sorting the whole log (made by a later
// migration step; new databases have it with the log).
QString schedulerLogIndexStatement();
// The dictionary views over them all (temporary, made on every open).
QStringList viewStatements();
// The views' names, reached without an owner.
QStringList publicNames();

} // namespace ObjectKindCatalog
