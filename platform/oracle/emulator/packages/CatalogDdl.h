#pragma once

#include "platform/oracle/emulator/sql/SqlRewriter.h"

#include <QString>
#include <QStringList>

struct sqlite3;
class ObjectKindDdl;

// CREATE statements for the objects of the emulator's catalogue, written from the dictionary (as
// DBMS_METADATA gives them), so that running them in another schema rebuilds the same objects.
class CatalogDdl
{
public:
    struct Options
    {
        bool emitSchema = true;    // owner-qualified names
        bool sqlTerminator = false; // ";" after SQL, "/" after PL/SQL
    };

    CatalogDdl(sqlite3 *db, Options options);

    // The DDL of one object; `type` as DBMS_METADATA names it ("TABLE", "PACKAGE_BODY", ...).
    // Raises ORA-31603 when there is no such object.
    QString objectDdl(const QString &type, const QualifiedName &object) const;
    // The DDL of what depends on a table: "COMMENT", "INDEX", "TRIGGER", "OBJECT_GRANT". Raises
    // ORA-31608 when there is none (constraints are part of the table's own DDL).
    QString dependentDdl(const QString &type, const QualifiedName &base) const;
    // The object as DBMS_METADATA's XML: its identity and, for tables and views, its columns.
    QString objectXml(const QString &type, const QualifiedName &object) const;

private:
    QString name(const QualifiedName &object) const;
    QString sqlEnd() const;
    QString plsqlEnd() const;
    QString tableDdl(const QualifiedName &table) const;
    QString viewDdl(const QualifiedName &view) const;
    QString indexDdl(const QualifiedName &index) const;
    QString sequenceDdl(const QualifiedName &sequence) const;
    // " MINVALUE ... NOCYCLE": a sequence's options as CREATE SEQUENCE and an identity column write them.
    QString sequenceOptions(const QualifiedName &sequence) const;
    QString synonymDdl(const QualifiedName &synonym) const;
    QString sourceDdl(const QString &type, const QualifiedName &unit) const;
    QString constraintClause(const QualifiedName &table, const QString &constraint, const QString &type) const;
    bool exists(const QString &type, const QualifiedName &object) const;
    ObjectKindDdl objectKinds() const;

    sqlite3 *m_db;
    Options m_options;
};
