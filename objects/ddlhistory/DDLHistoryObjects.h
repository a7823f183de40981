#pragma once

#include <QString>
#include <QStringList>

class OracleSession;

// The DDL history table, its sequence and its triggers in one owner's schema, changed on one session.
// Database errors reach the caller as OracleError.
class DDLHistoryObjects
{
public:
    // `ownerName` as the dictionary writes it, `owner` as statements write it.
    DDLHistoryObjects(OracleSession &session, QString ownerName, QString owner);

    bool tableExists() const;
    // The history triggers of the owner that exist, in the dictionary's spelling.
    QStringList existingTriggers() const;

    // Drops the old triggers (a missing one is no error), runs `script`, then looks at each of
    // `triggers`: one that compiled is enabled when `enable`, one that did not is dropped, so that no
    // broken trigger stops every later DDL. Returns the compile errors of the dropped ones.
    QString createTriggers(const QString &script, const QStringList &triggers, bool enable);
    // Drops the triggers that write into the table first, then the table and its sequence.
    void dropTable(const QStringList &triggers);

    // "OWNER.NAME" of a trigger, the table or the sequence in statements.
    QString qualified(const QString &name) const;

private:
    void execute(const QString &sql) const;
    QString compileErrors(const QString &trigger) const;

    OracleSession &m_session;
    const QString m_ownerName;
    const QString m_owner;
};
