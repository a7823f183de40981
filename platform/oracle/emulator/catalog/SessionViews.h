#pragma once

#include <QStringList>

// The views of the sessions and the SQL area (V$SESSION, V$SESSION_WAIT, V$SESSION_LONGOPS, V$SQL,
// V$SQLAREA, the statement text views, V$OPEN_CURSOR), over the catalog's session table and the
// live tables the database's activity serves (database/ServerActivity).
namespace SessionViews {

QStringList viewStatements();

} // namespace SessionViews
