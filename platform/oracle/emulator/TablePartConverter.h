#pragma once

#include <QString>

class EmulatorSession;

// Turns one column definition or table constraint of an Oracle CREATE or ALTER TABLE (already
// through the rewriter) into what SQLite takes: identity clauses become a default drawing on the
// column's own sequence; USING INDEX clauses, constraint states (ENABLE, VALIDATE, NOVALIDATE,
// RELY, DEFERRABLE, ...) and column attributes without effect here (VISIBLE, SORT, ON NULL) go.
class TablePartConverter
{
public:
    TablePartConverter(EmulatorSession &session, const QString &owner);

    QString convert(const QString &part) const;

private:
    EmulatorSession &m_session;
    QString m_owner;
};
