#pragma once

#include <QString>

class EmulatorSession;

// Turns one column definition or table constraint of an Oracle CREATE or ALTER TABLE (already
// through the rewriter) into what SQLite takes: identity clauses become a default drawing on the
// column's own sequence; USING INDEX clauses, constraint states (ENABLE, VALIDATE, NOVALIDATE,
// RELY, DEFERRABLE, ...) and column attributes without effect here (VISIBLE, SORT, ON NULL) go.
// A column's own constraint made DISABLE raises ORA-03001: only table constraints can be disabled here.
class TablePartConverter
{
public:
    TablePartConverter(EmulatorSession &session, const QString &owner);

    QString convert(const QString &part) const;
    // Whether the part is a table constraint made disabled (its DISABLE state; convert() drops it).
    static bool disables(const QString &part);

private:
    EmulatorSession &m_session;
    QString m_owner;
};
