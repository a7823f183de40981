#pragma once

#include "editors/ddl/TableDef.h"

// A view as its editor holds it: plain data. Names are in written form; the lists it shares with a
// table (columns with their comments, keys, privileges, triggers) are the table's rows.
struct ViewDef
{
    QString owner;
    QString name;
    bool exists = false;
    QString head;  // the CREATE line as shown (and maybe typed into)
    QString query; // the view's SELECT text
    QString typeText; // a typed view's type and object identifier; empty for an ordinary view
    QString oidText;
    QString comment;
    QList<TableColumn> columns;
    QList<TableKey> keys;
    QList<TablePrivilege> privileges;
    QList<TableTriggerRow> triggers;
};

// The view's text, type and columns (hidden system columns left out): what its editor shows first.
// Raises the query's error; an unknown view leaves them empty.
void LoadViewText(const TableSource &source, const DdlContext &context, ViewDef &def);

// The whole view as its editor loads it: the text and columns, then the comment, keys, privileges and,
// when the source asks, the triggers. The head stays empty: the editor writes it from its boxes.
ViewDef LoadViewDef(const TableSource &source, const DdlContext &context);
