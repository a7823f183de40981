#pragma once

#include "platform/oracle/query/OracleQuery.h"

#include <QString>

class OracleSession;

// Dictionary facts of a result's columns, read for the tables its statement reads, for the status
// text of the current column: its type, whether it is mandatory and its comment.
class QueryColumnsInfo
{
public:
    // "(t.owner,t.table_name)in((<owner>,<table>),...)" for the tables the statement reads, names
    // without an owner under `user`; empty when it reads none but DUAL.
    static QString ConditionFor(const QString &sql, const QString &user);

    // Reads the facts again when the statement's tables differ from the last read. Never reports an
    // error: a failing read, or a statement of no tables, leaves no facts.
    void Open(OracleSession &session, const QString &sql);
    void Close() { QColumnsInfo.close(); }
    bool IsOpen() const { return QColumnsInfo.isActive(); }

    // How a column's type is written: the DDL label, or data type, declared length and precision.
    enum class TypeForm { Label, Declared };
    // The field name in lower case, then when exactly one dictionary column has that name, after
    // ", " each: its type, "mandatory" or "optional", and its comment when it has one.
    QString ColumnStatus(const QString &fieldName, TypeForm form) const;

private:
    OracleQuery QColumnsInfo;
    QString FLastQueryColumnsInfoStr;
};

// The tables of the statement's FROM list that are not views, each in lower case as written and
// once, DUAL left out: what the result's Links button offers. A failing dictionary read keeps them all.
QStringList TablesForLinks(OracleSession &session, const QString &sql);
