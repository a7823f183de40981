#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The column and constraint list of a CREATE TABLE text, to be changed part by part and written
// back: "CREATE TABLE name (part, part, ...) rest".
class TableDefinition
{
public:
    struct Part
    {
        QString text;
        QString column;     // the column a column definition defines; empty for a table constraint
        QString constraint; // the name after a leading CONSTRAINT, upper case unless quoted
    };

    // False when the text has no parenthesised list (CREATE TABLE ... AS SELECT).
    static bool hasPartList(const QString &createSql);
    explicit TableDefinition(const QString &createSql);

    QString sql() const;
    // The statement's text before the list, e.g. `CREATE TABLE "SCOTT.T" `.
    const QString &head() const { return m_head; }
    void setHead(const QString &head) { m_head = head; }
    // What follows the list (physical attributes, ON COMMIT ...).
    const QString &tail() const { return m_tail; }
    void setTail(const QString &tail) { m_tail = tail; }

    QList<Part> &parts() { return m_parts; }
    const QList<Part> &parts() const { return m_parts; }
    QStringList columns() const;
    // The index of the column's or named constraint's part; -1 when none.
    int columnIndex(const QString &column) const;
    int constraintIndex(const QString &name) const;

    static Part partFromText(const QString &text);
    // Makes the primary key's columns NOT NULL, as Oracle has them.
    void requireKeyColumns();

private:
    QString m_head;
    QList<Part> m_parts;
    QString m_tail;
};
