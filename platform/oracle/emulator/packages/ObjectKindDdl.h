#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"

#include <QMap>
#include <QString>
#include <optional>

struct sqlite3;

// DBMS_METADATA's DDL of the object kinds beyond tables, views and code, written from the catalog so
// that running it in a fresh database makes the same dictionary rows: MATERIALIZED_VIEW[_LOG],
// PROCOBJ (scheduler objects, as DBMS_SCHEDULER calls), JOB (DBMS_JOB jobs), AQ_QUEUE[_TABLE]; and
// a partitioned table's PARTITION BY clause.
class ObjectKindDdl
{
public:
    // `qualifiedName` writes an object's name as the caller's options ask; `terminator` ends a
    // statement (";" or nothing), `plsqlEnd` a block.
    ObjectKindDdl(sqlite3 *db, std::function<QString(const QualifiedName &)> qualifiedName, QString terminator, QString plsqlEnd);

    // The DDL when `type` is one of these kinds; nothing for other kinds. Raises ORA-31603 when
    // there is no such object.
    std::optional<QString> objectDdl(const QString &type, const QualifiedName &object) const;
    // The attribute clauses CREATE or ALTER TABLE gave the table ("PCTFREE 20 NOLOGGING ..."), else empty.
    QString attributeClauses(const QualifiedName &table) const;
    // An index's kept clauses (physical attributes, COMPRESS n, LOCAL), on a line of their own.
    QString indexAttributeClauses(const QualifiedName &index) const;
    // A function-based index's expressions by key position (1-based), as the dictionary writes them.
    QMap<int, QString> indexExpressions(const QualifiedName &index) const;
    // How a table's identity columns generate (ALWAYS, BY DEFAULT [ON NULL]), by column.
    QMap<QString, QString> identityGenerations(const QualifiedName &table) const;
    // " PARTITION BY ..." for a partitioned table, else empty.
    QString partitionClause(const QualifiedName &table) const;

private:
    QString materializedView(const QualifiedName &view) const;
    QString viewLog(const QualifiedName &master) const;
    QString schedulerObject(const QualifiedName &object) const;
    QString dbmsJob(const QualifiedName &job) const;
    QString queueTable(const QualifiedName &table) const;
    QString queue(const QualifiedName &queue) const;
    QString partitionList(const QualifiedName &table, const QString &kind, const QString &partition) const;
    QString packageName(const QualifiedName &object) const;
    [[noreturn]] void refuse(const QString &type, const QualifiedName &object) const;

    sqlite3 *m_db;
    std::function<QString(const QualifiedName &)> m_name;
    QString m_terminator;
    QString m_plsqlEnd;
};
