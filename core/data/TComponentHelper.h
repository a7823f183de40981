#pragma once

class QObject;

// Data-set operations on a window, frame or data module: on every data set among its descendants.
struct TComponentHelper
{
    // Closes them all; the first error passes on.
    static void CloseDataSets(QObject &owner);
    // Closes every open one; an error while closing one is ignored and the walk goes on.
    static void CloseDataSetsSafe(QObject &owner);
};
