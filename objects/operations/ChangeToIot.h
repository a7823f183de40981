#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A foreign key of another table that references a primary or unique key of the table, as the
// dictionary spells it.
struct ReferencingForeignKey
{
    QString owner;
    QString table;
    QString name;
    QString status;
    QString deferrable;
    QString deferred;
    QString deleteRule;
    QStringList columns;
    QStringList referencedColumns;
};

// The script that turns a table into an index-organized one, gathered step by step so that a step
// that fails leaves the lines before it: copy to a temporary table, drop, create anew, copy back, put
// back the foreign keys of other tables, drop the copy.
class IotScript
{
public:
    IotScript(const QString &owner, const QString &name, const QString &ddlEnd, const QString &dmlEnd);

    // "NAME_TEMP" from at most the identifier limit less five characters of the unquoted name.
    static QString tempTableName(const QString &name, int identifierLimit);

    void addCopyAndDrop(const QString &tempName);
    void addCreate(const QString &createScript);
    void addCopyBack(const QString &tempName);
    void addForeignKeys(const QList<ReferencingForeignKey> &keys);
    void addDropCopy(const QString &tempName);

    bool isEmpty() const { return m_lines.isEmpty(); }
    QString text() const;

private:
    QString table() const;
    QString foreignKeyStatement(const ReferencingForeignKey &key) const;

    QString m_owner;
    QString m_name;
    QString m_ddlEnd;
    QString m_dmlEnd;
    QStringList m_lines;
};

// The foreign keys of other tables that reference the table's primary or unique keys, with their
// columns; read on the main session.
QList<ReferencingForeignKey> ReferencingForeignKeys(const QString &owner, const QString &name);

// Writes the script for the table (owner and name as the dictionary spells them) and opens it in a new
// SQL window without running it; after a failure, with the lines gathered so far.
void ChangeToIOT(const QString &AOwner, const QString &AName);
