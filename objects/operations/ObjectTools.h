#pragma once

#include <QString>

class QWidget;

// Small tools on one object: testing a database link, the names shown in a compare, and a text report
// shown to the user.

// "DBLink name", "Connection" (Successful or Failed), "Error", "DB Name" and "DB Version" lines, as far as
// known; empty when the main session is down. The link is read inside a savepoint that is rolled back.
QString CheckValidDBLink(const QString &DBLinkName);

// "<type in lower case> [OWNER.]NAME", as compare windows caption an object.
QString MergeDisplayName(const QString &typeText, const QString &owner, const QString &name);

