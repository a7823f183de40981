#pragma once

#include "sqlwindows/GridRowCommands.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <utility>

class QuerySelectResult;


// The editing rules of a result's memory table, apart from the widgets: the checks every editing
// command makes first, the refusal of results that cannot be written back (with the reason), and
// the new row of Copy Row. Posted and deleted rows reach the database through the table's data
// driver and the query's write-back, one row each; `rowWritten` tells the host that its
// transaction now holds a change.
class ResultEditing : public QObject
{
    Q_OBJECT

public:
    explicit ResultEditing(QuerySelectResult &result, QObject *parent = nullptr);
    ~ResultEditing() override;

    // The checks of Insert, Delete, Post, Cancel and Copy Row, in this order: no connection and a
    // closed query that still has its text end with the error dialog; a closed table, or (when the
    // command needs rows) an empty one, makes the command do nothing (false).
    bool CheckCommand(bool needsRows) const;

    // Throws the reason when the rows cannot be written back: a join or grouping, no column of the
    // table, no key. Learns once per open which fields are columns of the table (the others, such
    // as expressions and aliases, become read-only) and, without a ROWID, which fields find a row.
    void RequireWritable();

    // Inserts a row holding `values` (field name, value), skipping nulls, ROWID and names the table
    // does not have; it stays in insert state for the user to post.
    void InsertCopy(const FieldValues &values);

Q_SIGNALS:
    void rowWritten();

private:
    QStringList TableColumns() const;

    QuerySelectResult &m_result;
    bool m_writableKnown = false;
};
