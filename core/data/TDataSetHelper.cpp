/*
 * Closes a data set, with failures handed to RunShowingErrors for display.
 */
#include "core/data/TDataSetHelper.h"

#include "core/data/ShowingErrors.h"
#include "platform/data/DataSet.h"

void TDataSetHelper::CloseSafe(DataSet &dataSet)
{
    RunShowingErrors([&dataSet] { dataSet.close(); });
}
