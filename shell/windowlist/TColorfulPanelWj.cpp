#include "shell/windowlist/TColorfulPanelWj.h"

#include <QPainter>

QString ColorfulPanelState::hint() const
{
    const bool executing = StateWj == TColorfulPanelStateWj::cpsExecuting;
    QStringList lines;
    if (executing)
        lines << QStringLiteral("Executing...");
    if (NeedSave)
        lines << QStringLiteral("Need Save");
    if (NeedCompile && !executing)
        lines << QStringLiteral("Need Compile");
    return lines.join(u'\n');
}

void ColorfulPanelState::paint(QPainter &painter, const QRect &rect) const
{
    if (StateWj == TColorfulPanelStateWj::cpsExecuting) {
        painter.fillRect(rect, Qt::red);
        return;
    }
    painter.fillRect(rect, Qt::black);
    const int middle = rect.width() / 2 - 2;
    if (NeedSave)
        painter.fillRect(QRect(rect.left() + middle, rect.top(), rect.width() - middle, rect.height()), Qt::yellow);
    if (NeedCompile)
        painter.fillRect(QRect(rect.left(), rect.top(), middle, rect.height()), Qt::blue);
}

TColorfulPanelWj::TColorfulPanelWj(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TColorfulPanelWj::SetStateWj(TColorfulPanelStateWj value)
{
    ColorfulPanelState next = m_state;
    next.StateWj = value;
    setState(next);
}

void TColorfulPanelWj::SetNeedSave(bool value)
{
    ColorfulPanelState next = m_state;
    next.NeedSave = value;
    setState(next);
}

void TColorfulPanelWj::SetNeedCompile(bool value)
{
    ColorfulPanelState next = m_state;
    next.NeedCompile = value;
    setState(next);
}

void TColorfulPanelWj::setState(const ColorfulPanelState &state)
{
    if (state == m_state)
        return;
    m_state = state;
    UpdateHintWj();
    update();
}

void TColorfulPanelWj::UpdateHintWj()
{
    setToolTip(m_state.hint());
}

void TColorfulPanelWj::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_state.paint(painter, rect());
}
