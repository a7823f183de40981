#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

// The attributes of the stored object types (ALL_/DBA_/USER_TYPE_ATTRS), read from each type's
// stored specification when the views are read, so they follow CREATE, REPLACE and DROP of the type
// with nothing kept beside the source.
namespace TypeAttributeViews {

// One attribute as the dictionary shows it; an empty variant is NULL.
struct Attribute
{
    QString name;
    QVariant typeMod;   // REF
    QVariant typeOwner; // the owner of a user-defined type
    QString typeName;
    QVariant length;
    QVariant precision;
    QVariant scale;
    QVariant characterSetName;
    QVariant charUsed;
};

// The specification of an object type: its supertype (UNDER), its own attributes in order and the
// names of its methods (a constructor by the type's name). `owner` is the type's owner, which a type
// named without one is taken to belong to.
struct ObjectTypeSpec
{
    QString superOwner;
    QString superName;
    QList<Attribute> attributes;
    QStringList methods;
    QString mapMethod; // the MAP method, by which its objects sort
};
ObjectTypeSpec parseObjectTypeSpec(const QString &owner, const QString &source);

// ORA_TYPE_ATTRIBUTES(owner, type): the type's attributes, its supertypes' first, as a JSON array.
void registerFunctions(sqlite3 *db);
QStringList viewStatements();

} // namespace TypeAttributeViews
