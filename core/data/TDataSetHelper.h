#pragma once

class DataSet;

// Operations on any data set.
struct TDataSetHelper
{
    // Closes the data set; an error's message is shown and ends the action (ShowError).
    static void CloseSafe(DataSet &dataSet);
};
