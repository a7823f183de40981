#include "shell/mdichild/StatusPanel.h"

#include <QPainter>
#include <QStyle>

StatusPanel::StatusPanel(QWidget *parent) : QLabel(parent) {}

QString StatusPanel::shownLine() const
{
    const QString whole = text();
    const qsizetype end = whole.indexOf(QLatin1Char('\n'));
    if (end < 0)
        return whole;
    return whole.left(end).trimmed() + QStringLiteral(" ...");
}

QSize StatusPanel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(shownLine()) + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize StatusPanel::minimumSizeHint() const
{
    return {minimumWidth(), sizeHint().height()};
}

void StatusPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString line = fontMetrics().elidedText(shownLine(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(alignment() | Qt::AlignVCenter), palette(), isEnabled(), line,
                          foregroundRole());
}
