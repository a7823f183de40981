/*
 * Copies and describes browser nodes. Assign works field by field, so a field added to TtnData is
 * not carried over until it gets a line there; the text methods compute their result on each call
 * and store nothing.
 */
#include "core/objects/TtnData.h"

#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"

void TtnData::Assign(const TtnData &source)
{
    bRefreshed = source.bRefreshed;
    ObjectType = source.ObjectType;
    ObjectState = source.ObjectState;
    FolderName = source.FolderName;
    ObjectParent = source.ObjectParent;
    ObjectOwner = source.ObjectOwner;
    ObjectName = source.ObjectName;
    ObjectDBLink = source.ObjectDBLink;
    ObjectDopInf = source.ObjectDopInf;
    IDUserDefined = source.IDUserDefined;
}

QString TtnData::GetObjectTypeStr() const
{
    return GetObjectTypeAsTextLower(ObjectType);
}

QString TtnData::ObjectOwnerEng() const
{
    return GetEngName(ObjectOwner);
}

QString TtnData::ObjectNameEng() const
{
    return GetEngName(ObjectName);
}
