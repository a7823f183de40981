#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class MemTable;

// Opens the table with the fields of an object's compile errors as GetErrors fills them: ATTRIBUTE,
// LINE, POSITION, TEXT.
void CreateObjectErrorsTable(MemTable &table);

// The statement of an object's compile errors (ATTRIBUTE, LINE, POSITION, TEXT) with its binds by
// name: the user's errors view for the connected user's objects, else the ALL view by owner. Made on
// the GUI thread (it asks the main session's version and user); any thread may run it.
struct ObjectErrorsQuery
{
    QString sql;
    QStringList names;
    QVariantList values;
};
ObjectErrorsQuery ObjectErrorsQueryOf(const QString &objectType, const QString &objectOwner, const QString &objectName);
