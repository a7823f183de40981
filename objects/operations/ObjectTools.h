#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QString>

class QWidget;

// Small tools on one object: testing a database link, the names shown in a compare, and a text report
// shown to the user.

// "DBLink name", "Connection" (Successful or Failed), "Error", "DB Name" and "DB Version" lines, as far as
// known; empty when the main session is down. The link is read inside a savepoint that is rolled back,
// on a worker while a dialog offers Break (a dead link waits for the network's timeout otherwise).
QString CheckValidDBLink(const QString &DBLinkName);

// "<type in lower case> [OWNER.]NAME", as compare windows caption an object.
QString MergeDisplayName(const QString &typeText, const QString &owner, const QString &name);

// One side of a DDL comparison.
struct ComparedObject
{
    TObjectTypeWj type = wjUnknown;
    QString typeText;
    QString owner;
    QString name;
    QString dbLink;
};

// Two objects compare when their kinds are equal or both are table kinds.
bool ComparableObjectKinds(TObjectTypeWj first, TObjectTypeWj second);

// Shows the two objects' DDL side by side in the outside compare program. A two-pane comparison writes
// no merged text, so nothing waits for the program.
void CompareObjectsDdl(const ComparedObject &first, const ComparedObject &second);

