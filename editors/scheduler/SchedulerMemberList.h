#pragma once

#include "editors/ddl/SchedulerBlocks.h"

#include <QWidget>

class DataGrid;
class MemTable;

// A membership list of the window editors: one row per window group (or window), its box ticked
// where the object is a member. Rows keep the order they were shown in, which the change lines
// compare against the loaded list.
class SchedulerMemberList : public QWidget
{
    Q_OBJECT

public:
    // `nameField` and `nameLabel`: the name column's field and title.
    SchedulerMemberList(const QString &nameField, const QString &nameLabel, QWidget *parent = nullptr);

    void showMembers(const QList<SchedulerMember> &members);
    QList<SchedulerMember> members() const;
    DataGrid &grid() const { return *m_grid; }

private:
    MemTable *m_table;
    DataGrid *m_grid;
};
