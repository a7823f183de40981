#pragma once

#include "core/objects/ObjectTypeWj.h"
#include "objects/operations/DictionaryRows.h"

#include <QString>
#include <QStringList>

// The texts of opening, querying and testing objects, apart from the windows that show them.

// The object an "Open" reaches. A part of a table (column, column comment, constraint, index, table
// comment) opens its table's editor with a locator ("COLUMN_", "CONSTRAINT_", "INDEX_" or "TABLE_" and a
// name) that selects the part; the browser node's extra value names the table.
struct OpenTarget
{
    TObjectTypeWj type = wjUnknown;
    QString owner;
    QString name;
    QString locator;
};
OpenTarget TablePartTarget(TObjectTypeWj type, const QString &owner, const QString &name, const QString &funcName);

// "Create", "View" or "Edit", the kind in lower case and, unless new, the object as the kind names it.
QString ObjectEditorCaption(TObjectTypeWj type, const QString &owner, const QString &name, const QString &dbLink,
                            bool isNew, bool readOnly);
// The same for a program-unit window, which always names its unit.
QString ProgramUnitCaption(TObjectTypeWj type, const QString &owner, const QString &name, const QString &dbLink,
                           bool isNew, bool readOnly);

// Whether "Query data" applies to the kind.
bool IsQueryableKind(TObjectTypeWj type);

// "select <items>\r\n  from <source><link>[ t]": the columns (or "*"), "rowid" appended when asked, each
// item behind "t." with the alias.
QString QueryObjectText(const QStringList &columns, bool withRowid, bool alias, const QString &source,
                        const QString &dbLink);

// The other part of a unit with two: "PACKAGE BODY" for "PACKAGE" and back, the same for TYPE; any other
// type text itself.
QString CounterpartTypeText(const QString &typeText);

// "alter <kind> OWNER.NAME compile debug" for each unit of the rows (OWNER, OBJECT_NAME, OBJECT_TYPE); a
// body compiles as its package or type, and a package body is left out when its specification is listed,
// which compiles both.
QStringList DebugRecompileStatements(const DictionaryRows &units);
