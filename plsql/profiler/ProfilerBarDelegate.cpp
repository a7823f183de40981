#include "plsql/profiler/ProfilerBarDelegate.h"

#include <QPainter>
#include <algorithm>
#include <climits>

ProfilerBarDelegate::ProfilerBarDelegate(DataGrid &grid, std::function<double()> maxValue)
    : DataGridDelegate(grid)
    , m_maxValue(std::move(maxValue))
{
}

double ProfilerBarDelegate::barShare(double value, double maxValue)
{
    // A 0 row is measured against the largest integer, so it stays empty whatever the run's largest is.
    const double scale = value == 0 ? double(INT_MAX) : maxValue;
    return scale <= 0 ? 0.0 : std::clamp(value / scale, 0.0, 1.0);
}

void ProfilerBarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    DataGridDelegate::paint(painter, option, index);
    const QVariant value = index.data(Qt::EditRole);
    const QRect frame = option.rect.adjusted(1, 1, -2, -2);
    if (frame.width() <= 0 || frame.height() <= 0)
        return;
    painter->save();
    painter->fillRect(frame, Qt::white);
    const double share = barShare(value.toDouble(), m_maxValue());
    QRect filled = frame;
    filled.setWidth(int(frame.width() * share));
    painter->fillRect(filled, m_color);
    painter->setPen(m_color);
    painter->drawRect(frame);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(frame.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}
