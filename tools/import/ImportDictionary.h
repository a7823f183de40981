#pragma once

#include "tools/import/ImportFieldMapping.h"
#include "tools/import/ImportScript.h"

#include <QList>
#include <QString>

class OracleSession;
class TTextsStoreEh;

// The dictionary reads of the import, through the named texts; owner and table in dictionary form.
namespace ImportDictionary {

// "GetColumnsForAutoSubstitution"; raises OracleError.
QList<DestinationColumn> columns(OracleSession &session, const TTextsStoreEh &texts, const QString &owner,
                                 const QString &table);
// "GetConstraintsList" for the table; an error gives none, but a break or a lost connection is raised.
QList<ImportConstraint> constraints(OracleSession &session, const TTextsStoreEh &texts, const QString &owner,
                                    const QString &table);
// "GetTriggersForObject"; raises OracleError.
QList<ImportTrigger> triggers(OracleSession &session, const TTextsStoreEh &texts, const QString &owner,
                              const QString &table);

} // namespace ImportDictionary
