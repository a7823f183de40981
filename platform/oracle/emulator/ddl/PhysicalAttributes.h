#pragma once

#include "platform/oracle/sql/SqlToken.h"

#include <QMap>
#include <QString>

// The physical attribute clauses that tables and indexes share (PCTFREE, PCTUSED, INITRANS, MAXTRANS,
// TABLESPACE, [NO]LOGGING, STORAGE (...)), kept by the name of the dictionary column they show in.
namespace PhysicalAttributes {

using Values = QMap<QString, QString>;

// Reads one such clause at `pos` into `values` and moves `pos` past it; false, with nothing read,
// when the clause is another one.
bool read(const SqlTokens &tokens, int &pos, Values &values);

} // namespace PhysicalAttributes
