/*
 * Draws one window-list entry from the model's roles and answers its tooltips. paint() and
 * helpEvent() both place the state indicator through indicatorRect(), so the hint area matches
 * what is drawn. Caption offset, indicator box and fixed row height are chosen together, so
 * changing one means checking the others.
 */
#include "shell/windowlist/WindowListDelegate.h"

#include "shell/windowlist/WindowListModel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <qdrawutil.h>

namespace {

// The indicator covers pixels 4 to 21 of the entry, so a caption starting at 26 leaves a gap of 4.
constexpr int kCaptionLeft = 26;

} // namespace

QRect WindowListDelegate::indicatorRect(const QRect &entry)
{
    // The 10-pixel box at offset 6 is centred in a 22-pixel entry: 6 + 10 + 6.
    return {entry.left() + 4, entry.top() + 6, 18, 10};
}

void WindowListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QColor buttonFace = option.palette.color(QPalette::Button);
    const QVariant colorValue = index.data(Qt::BackgroundRole);
    const QColor color = colorValue.isValid() ? colorValue.value<QColor>() : buttonFace;
    const bool active = index.data(WindowListModel::ActiveRole).toBool();
    // The active entry turns white when it has no colour of its own, else keeps it inside a wide bevel.
    const bool plain = color == buttonFace || color == QColor(Qt::white);
    const QBrush fill(active && plain ? QColor(Qt::white) : color);
    // An active entry with its own colour gets a 3-pixel bevel because the fill no longer marks
    // it; all other entries get 1 pixel.
    qDrawShadePanel(painter, option.rect, option.palette, active, active && !plain ? 3 : 1, &fill);

    index.data(WindowListModel::IndicatorRole).value<ColorfulPanelState>().paint(*painter, indicatorRect(option.rect));

    // The same 4 pixels are kept free on the right: an entry 200 wide leaves 170 for the caption
    // before it is elided.
    const QRect captionRect = option.rect.adjusted(kCaptionLeft, 0, -4, 0);
    const QString caption = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                          captionRect.width());
    painter->save();
    painter->setPen(option.palette.color(QPalette::ButtonText));
    painter->drawText(captionRect, Qt::AlignVCenter | Qt::AlignLeft, caption);
    painter->restore();
}

QSize WindowListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width() + kCaptionLeft, kEntryHeight};
}

bool WindowListDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString hint = indicatorRect(option.rect).contains(event->pos())
        ? index.data(WindowListModel::IndicatorRole).value<ColorfulPanelState>().hint()
        : index.data(Qt::ToolTipRole).toString();
    // An empty hint hides the tip still showing from the other part of the entry.
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), hint, view);
    return true;
}
