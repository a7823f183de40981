/*
 * Finds data components through the QObject parent tree of an owner and rebinds or closes them, so
 * a component parented elsewhere is not reached.
 */
#include "core/data/TComponentHelper.h"

#include "platform/data/DataSet.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/script/OracleScript.h"
#include "platform/oracle/statement/OracleSql.h"

void TComponentHelper::SetSession(QObject &owner, OracleSession *session, const QList<OracleQuery *> &ignored)
{
    for (OracleQuery *query : owner.findChildren<OracleQuery *>(Qt::FindDirectChildrenOnly))
        if (!ignored.contains(query))
            query->setSession(session);
    for (OracleSql *sql : owner.findChildren<OracleSql *>(Qt::FindDirectChildrenOnly))
        sql->setSession(session);
    for (OracleScript *script : owner.findChildren<OracleScript *>(Qt::FindDirectChildrenOnly))
        script->setSession(session);
}

void TComponentHelper::CloseDataSets(QObject &owner)
{
    // The search is recursive by default, so nested frames are covered too; when one close throws,
    // the data sets after it stay open.
    for (DataSet *dataSet : owner.findChildren<DataSet *>())
        dataSet->close();
}

void TComponentHelper::CloseDataSetsSafe(QObject &owner)
{
    // The try block sits inside the loop, so one failure costs only that data set.
    for (DataSet *dataSet : owner.findChildren<DataSet *>()) {
        try {
            if (dataSet->isActive())
                dataSet->close();
        } catch (const std::exception &) {
            // Closing a window must go on whatever one data set says.
        }
    }
}
