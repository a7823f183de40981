#include "core/controls/PageControlHelpers.h"

#include <QTabWidget>

void AddTabSheet(QTabWidget &pageControl, QWidget &ATabSheet)
{
    pageControl.addTab(&ATabSheet, ATabSheet.windowTitle());
}

void SetActivePageWj(QTabWidget &pageControl, QWidget &AValue)
{
    if (pageControl.currentWidget() == &AValue)
        Q_EMIT pageControl.currentChanged(pageControl.currentIndex());
    else
        pageControl.setCurrentWidget(&AValue);
}
