#include "core/utils/QuickSort.h"

#include <utility>

namespace {

void sortRange(QList<int> &ar, qsizetype low, qsizetype high)
{
    qsizetype i = low;
    qsizetype j = high;
    const int pivot = ar[(low + high) / 2];
    while (i <= j) {
        while (ar[i] < pivot)
            ++i;
        while (ar[j] > pivot)
            --j;
        if (i <= j) {
            std::swap(ar[i], ar[j]);
            ++i;
            --j;
        }
    }
    if (low < j)
        sortRange(ar, low, j);
    if (i < high)
        sortRange(ar, i, high);
}

} // namespace

void qSort(QList<int> &ar)
{
    if (ar.size() > 1)
        sortRange(ar, 0, ar.size() - 1);
}
