#pragma once

#include "editors/security/GranteeTables.h"

#include <QObject>
#include <QSet>

class DataGrid;
class EditorRead;
class QToolBar;
class QWidget;

// The Object, Role and System privileges tabs (and a user's Quotas tab) of the user and role
// editors: each a grid over one of the GranteeTables with Add and Del at its right. The role and
// system privilege lists (and a user's tablespaces) are read on a worker when their grid first gets
// the focus, once per window.
class PrivilegeGrids : public QObject
{
    Q_OBJECT

public:
    PrivilegeGrids(GranteeTables &tables, QObject *parent);

    QWidget *TSObjectPrivileges;
    QWidget *TSRolePrivileges;
    QWidget *TSSystemPrivileges;
    QWidget *TSQuotas = nullptr; // users only
    DataGrid *DBGridObjectPrivileges;
    DataGrid *DBGridRolePrivileges;
    DataGrid *DBGridSystemPrivileges;
    DataGrid *DBGridQuotas = nullptr;

    // Add and Del work only when the editor is not read-only.
    void setEditable(bool editable);
    // The Object column's list: the connected user's objects.
    void refillObjectList();
    // While a load fills the tables.
    void startLoading();
    void endLoading();
    // What the Role column stores from its list: the roles as the dictionary spells them.
    const QSet<QString> &dictionaryRoles() const { return m_dictionaryRoles; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *page(MemTable &table, DataGrid *&grid, const char *gridName, const char *prefix, const QStringList &shown);
    void fillRoleList();
    void fillTablespaceList();
    void fillSystemPrivilegeList();
    QList<DataGrid *> grids() const;

    GranteeTables &m_tables;
    QList<QToolBar *> m_bars;
    QSet<QString> m_dictionaryRoles;
    EditorRead *m_roleRead;
    EditorRead *m_privilegeRead;
    EditorRead *m_tablespaceRead;
    bool m_editable = true;
    bool m_rolesFilled = false;
    bool m_privilegesFilled = false;
    bool m_tablespacesFilled = false;
};
