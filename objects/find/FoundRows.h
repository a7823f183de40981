#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <vector>

// Whether a hit of this type is a view or a materialized view (their hits carry the query text).
bool isViewType(const QString &type);

// One hit of an object search: an object, column, constraint, index or comment.
struct FoundRow
{
    QString Name;
    QString Type;
    QString Parent;
    int Img = -1;
    QDateTime Compiled;
    QString Owner;
    QString FullName;
    // The hit lines as ";12;40;", empty for hits without lines.
    QString Lines;
    int Cnt = 0;
    // The whole view text or materialized-view query of such a hit.
    QString Src;
};

// The rows a search has found so far, with the lookups its dedupe rules need (by full name, and by
// owner, name and type) kept as hashes so that each new row costs the same however many came before.
// The search appends and changes rows; the window takes them in batches (takeBatch), as new rows
// and the indexes of rows already taken that changed since.
class FoundRows
{
public:
    const FoundRow &at(int index) const { return m_rows[size_t(index)]; }
    int count() const { return int(m_rows.size()); }

    bool hasFullName(const QString &fullName) const { return m_byFullName.contains(fullName); }
    // The row with this owner, name and type; -1 when none.
    int indexOf(const QString &owner, const QString &name, const QString &type) const;

    void append(FoundRow row);
    // Records one more hit line of a row.
    void addLine(int index, int line);
    // Gives a row found by its name the text its hit lines are in (a view's query).
    void setSource(int index, const QString &source);

    struct Batch
    {
        std::vector<FoundRow> added;
        int firstAdded = 0; // the index of the first added row among all rows found
        // Rows taken before that changed: their index and new Lines, Cnt and Src.
        QList<std::pair<int, FoundRow>> changed;
        bool isEmpty() const { return added.empty() && changed.isEmpty(); }
    };
    Batch takeBatch();

private:
    static QString key(const QString &owner, const QString &name, const QString &type);

    std::vector<FoundRow> m_rows;
    QHash<QString, int> m_byFullName;
    QHash<QString, int> m_byObject;
    int m_taken = 0;
    QSet<int> m_changed;
};

// A hit-line list as numbers, in the order recorded (";12;40;" gives 12, 40).
QList<int> HitLines(const QString &lines);
