#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QString>

// What the object browser knows of one tree node: its caption, picture and the object (or folder)
// it stands for. Tools that start from the browser's selection read it.
struct TtnData
{
    bool bRefreshed = false;
    QString Caption;
    int ImageIndex = -1;
    QString FolderName;
    TObjectTypeWj ObjectType = wjUnknown;
    TObjectStateWj ObjectState = oswjNormal;
    QString ObjectParent;
    QString ObjectOwner;
    QString ObjectName;
    QString ObjectDopInf;
    QString ObjectDBLink;
    int IDUserDefined = 0;

    // Copies everything but the caption and the picture.
    void Assign(const TtnData &source);
    QString GetObjectTypeStr() const;
    QString ObjectOwnerEng() const;
    QString ObjectNameEng() const;
};
