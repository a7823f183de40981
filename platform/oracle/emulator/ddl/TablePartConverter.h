#pragma once

#include "platform/oracle/sql/SqlToken.h"

#include <QString>
#include <QStringList>

class EmulatorSession;

// Turns one column definition or table constraint of an Oracle CREATE or ALTER TABLE (already
// through the rewriter) into what SQLite takes: identity clauses become a default drawing on the
// column's own sequence; USING INDEX clauses, constraint states (ENABLE, VALIDATE, NOVALIDATE,
// RELY, DEFERRABLE, ...) and column attributes without effect here (VISIBLE, SORT, ON NULL) go.
// A column's own constraint made DISABLE raises ORA-03001 there: CREATE TABLE and ALTER TABLE ADD take
// it out first (takeDisabledColumnConstraints) and keep it as the disabled table constraint it is.
class TablePartConverter
{
public:
    // `table`: the table whose identity columns are recorded.
    TablePartConverter(EmulatorSession &session, const QString &owner, const QString &table = {});

    QString convert(const QString &part) const;
    // Whether the part is a table constraint made disabled (its DISABLE state; convert() drops it).
    static bool disables(const QString &part);
    // Takes a column definition's own constraints made DISABLE out of it; returns them as table
    // constraint clauses (NOT NULL as a check that the column is not null).
    static QStringList takeDisabledColumnConstraints(QString &part);

private:
    // A column definition's type must be Oracle's or a stored type's: ORA-00902 at it otherwise.
    void checkDatatype(const SqlTokens &tokens) const;

    EmulatorSession &m_session;
    QString m_owner;
    QString m_table;
};
