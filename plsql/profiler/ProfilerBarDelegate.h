#pragma once

#include "platform/grid/DataGridDelegate.h"

#include <QColor>
#include <functional>

// Paints a total-time cell as a bar between 0 and the run's largest total time, in the bar colour
// on white, with the value over it. A 0 cell keeps an empty bar, also when every line took 0.
class ProfilerBarDelegate : public DataGridDelegate
{
public:
    ProfilerBarDelegate(DataGrid &grid, std::function<double()> maxValue);

    void setBarColor(const QColor &color) { m_color = color; }
    const QColor &barColor() const { return m_color; }

    // The filled share of the bar, 0 to 1.
    static double barShare(double value, double maxValue);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::function<double()> m_maxValue;
    QColor m_color;
};
