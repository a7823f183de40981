#pragma once

#include "platform/data/MemTable.h"

#include <QWidget>

#include <array>

class DataGrid;
class EditorRead;
struct DictionaryRows;
class QTabWidget;

// What a role holds, shown under the user editor's role grid for its current row: the role's
// object, system and role privileges, one tab each with its count.
class RoleDetailArea : public QWidget
{
    Q_OBJECT

public:
    explicit RoleDetailArea(QWidget *parent = nullptr);

    // Reads the privileges of the role (bare name) on the main session, on a worker, and shows them
    // when read; an empty role clears the area.
    void showRole(const QString &role);
    const QString &shownRole() const { return m_role; }

private:
    void showRows(const DictionaryRows &rows);

    // One table per tab (TYPE, OBJECT, PRIVILEGE, GRANTABLE): a grid's columns are its table's fields.
    std::array<MemTable, 3> m_lists;
    QTabWidget *PCRolePrivs;
    DataGrid *DBGridRoleObjPrivs;
    DataGrid *DBGridRoleSysPrivs;
    DataGrid *DBGridRoleRolePrivs;
    QString m_role;
    EditorRead *m_read;
};
