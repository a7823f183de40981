#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class MemTable;

// The owner items of the invalid-objects window before the user names.
inline const QString kCurrentUserItem = QStringLiteral("<CURRENT USER>");
inline const QString kAllUsersItem = QStringLiteral("<ALL USERS>");

// The list query for an owner item: the user's own objects (owned by `currentUser`), every owner's,
// or one owner's; synonyms first within an owner, recycle-bin names never. Names are binds.
struct InvalidObjectsQuery
{
    QString sql;
    QStringList names;
    QVariantList values;
};
InvalidObjectsQuery InvalidObjectsQueryFor(const QString &ownerItem, const QString &currentUser);

// The list's fields: OWNER, OBJECT_NAME, OBJECT_TYPE, LAST_DDL_TIME, FullObjName, State, Img.
void CreateInvalidObjectsTable(MemTable &table);

// A row's state: listed invalid, or compiled by the window.
enum InvalidObjectState { iosInvalid = 1, iosCompiled = 2 };
// The picture of a row while its object compiles.
inline constexpr int kCompilingImage = 133;

// The mail about one object's errors: its subject and body lines, the product's address last.
QStringList InvalidObjectErrorsMail(const QString &type, const QString &owner, const QString &name,
                                    const MemTable &errors, const QString &productAddress);
