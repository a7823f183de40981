#include "core/data/TComponentHelper.h"

#include "platform/data/DataSet.h"

void TComponentHelper::CloseDataSets(QObject &owner)
{
    for (DataSet *dataSet : owner.findChildren<DataSet *>())
        dataSet->close();
}

void TComponentHelper::CloseDataSetsSafe(QObject &owner)
{
    for (DataSet *dataSet : owner.findChildren<DataSet *>()) {
        try {
            if (dataSet->isActive())
                dataSet->close();
        } catch (const std::exception &) {
            // Closing a window must go on whatever one data set says.
        }
    }
}
