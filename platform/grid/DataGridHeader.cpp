#include "platform/grid/DataGridHeader.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

DataGridHeader::DataGridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionResized, this, &DataGridHeader::placeFilterEditors);
    connect(this, &QHeaderView::sectionMoved, this, &DataGridHeader::placeFilterEditors);
    connect(this, &QHeaderView::sectionCountChanged, this, [this] {
        syncFilterEditors();
        placeFilterEditors();
    });
}

void DataGridHeader::setSortColumns(const QList<SortColumn> &columns)
{
    m_sortColumns = columns;
    viewport()->update();
}

int DataGridHeader::filterRowHeight() const
{
    return m_filterRow ? fontMetrics().height() + 8 : 0;
}

QSize DataGridHeader::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    hint.rheight() += filterRowHeight();
    return hint;
}

void DataGridHeader::setFilterRowVisible(bool visible)
{
    if (m_filterRow == visible)
        return;
    m_filterRow = visible;
    syncFilterEditors();
    updateGeometry();
    placeFilterEditors();
}

void DataGridHeader::syncFilterEditors()
{
    const int sections = m_filterRow ? count() : 0;
    while (m_editors.size() > sections)
        delete m_editors.takeLast().data();
    while (m_editors.size() < sections) {
        auto *editor = new QLineEdit(this);
        const int logicalIndex = int(m_editors.size());
        editor->setObjectName(QStringLiteral("filter%1").arg(logicalIndex));
        editor->setFrame(false);
        editor->setClearButtonEnabled(true);
        editor->installEventFilter(this);
        connect(editor, &QLineEdit::textChanged, this,
                [this, logicalIndex](const QString &text) { Q_EMIT filterTextChanged(logicalIndex, text); });
        m_editors.append(editor);
    }
}

bool DataGridHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QHeaderView::eventFilter(watched, event);
}

void DataGridHeader::placeFilterEditors()
{
    const int height = filterRowHeight();
    for (int logical = 0; logical < m_editors.size(); ++logical) {
        QLineEdit *editor = m_editors.at(logical);
        if (!editor)
            continue;
        const bool shown = !isSectionHidden(logical) && sectionSize(logical) > 0;
        editor->setVisible(shown);
        if (shown)
            editor->setGeometry(sectionViewportPosition(logical) + 1, viewport()->height() - height + 1,
                                sectionSize(logical) - 2, height - 2);
    }
}

QString DataGridHeader::filterText(int logicalIndex) const
{
    const QLineEdit *editor = filterEditor(logicalIndex);
    return editor ? editor->text() : QString();
}

QLineEdit *DataGridHeader::filterEditor(int logicalIndex) const
{
    return logicalIndex >= 0 && logicalIndex < m_editors.size() ? m_editors.at(logicalIndex).data() : nullptr;
}

void DataGridHeader::clearFilterTexts()
{
    for (const QPointer<QLineEdit> &editor : std::as_const(m_editors))
        if (editor) {
            const QSignalBlocker quiet(editor);
            editor->clear();
        }
}

void DataGridHeader::updateGeometries()
{
    QHeaderView::updateGeometries();
    placeFilterEditors();
}

void DataGridHeader::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    placeFilterEditors();
}

void DataGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QRect title = rect.adjusted(0, 0, 0, -filterRowHeight());
    QHeaderView::paintSection(painter, title, logicalIndex);
    const auto sort = std::find_if(m_sortColumns.cbegin(), m_sortColumns.cend(),
                                   [logicalIndex](const SortColumn &c) { return c.logicalIndex == logicalIndex; });
    if (sort == m_sortColumns.cend())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const int size = 7;
    const QPointF centre(title.right() - size - 3, title.center().y());
    QPainterPath arrow;
    if (sort->descending) {
        arrow.moveTo(centre + QPointF(-size / 2.0, -size / 4.0));
        arrow.lineTo(centre + QPointF(size / 2.0, -size / 4.0));
        arrow.lineTo(centre + QPointF(0, size / 2.0));
    } else {
        arrow.moveTo(centre + QPointF(-size / 2.0, size / 4.0));
        arrow.lineTo(centre + QPointF(size / 2.0, size / 4.0));
        arrow.lineTo(centre + QPointF(0, -size / 2.0));
    }
    arrow.closeSubpath();
    painter->fillPath(arrow, palette().color(QPalette::ButtonText));
    if (m_sortColumns.size() > 1) {
        QFont small = painter->font();
        small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.75));
        painter->setFont(small);
        painter->drawText(QRectF(centre.x() - size - 12, title.top(), 10, title.height()), Qt::AlignCenter,
                          QString::number(sort - m_sortColumns.cbegin() + 1));
    }
    painter->restore();
}
