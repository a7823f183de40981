#pragma once

#include "core/services/OracleHomeServices.h"

#include <QList>
#include <QString>

// The tnsnames.ora that "Open TNS File" opens for the Oracle home text of the Connection page: the
// chosen home's network/admin/tnsnames.ora, or with no home text the current one. An Error when a
// typed home is not installed or no such file exists.
QString tnsFileForHome(const QString &homeText, const QList<OracleHomeInfo> &homes, const QString &currentTnsFile);
