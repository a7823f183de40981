#include "platform/grid/FrozenColumnsView.h"

#include "platform/grid/DataGrid.h"

#include <QLineEdit>
#include <algorithm>
#include <QScrollBar>

FrozenColumnsView::FrozenColumnsView(DataGrid &grid, Side side)
    : QTableView(&grid)
    , m_grid(grid)
    , m_titles(new DataGridHeader(this))
    , m_side(side)
{
    setObjectName(side == Left ? QStringLiteral("frozenLeft") : QStringLiteral("frozenRight"));
    setHorizontalHeader(m_titles);
    setModel(grid.model());
    setSelectionModel(grid.selectionModel());
    setItemDelegate(grid.itemDelegate());
    setSelectionMode(grid.selectionMode());
    setEditTriggers(grid.editTriggers());
    setWordWrap(false);
    setFocusPolicy(Qt::NoFocus);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(grid.verticalScrollMode());
    setFrameShape(QFrame::NoFrame);
    hide();

    connect(verticalScrollBar(), &QScrollBar::valueChanged, grid.verticalScrollBar(), &QScrollBar::setValue);
    connect(grid.verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(m_titles, &QHeaderView::sectionClicked, &grid, [&grid](int column) { Q_EMIT grid.horizontalHeader()->sectionClicked(column); });
    // A filter typed over a frozen column is the grid's filter, and the other way round.
    connect(m_titles, &DataGridHeader::filterTextChanged, &grid, [&grid](int column, const QString &text) {
        grid.setFilterText(column, text);
    });
    connect(&grid.titleHeader(), &DataGridHeader::filterTextChanged, this, [this](int column, const QString &text) {
        if (QLineEdit *editor = m_titles->filterEditor(column); editor && editor->text() != text)
            editor->setText(text);
    });
    connect(this, &QAbstractItemView::doubleClicked, &grid, &QAbstractItemView::doubleClicked);
    // The keys go on from a clicked frozen cell in the grid, which owns the keyboard.
    connect(this, &QAbstractItemView::pressed, &grid, [&grid] { grid.setFocus(Qt::MouseFocusReason); });
    m_titles->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_titles, &QWidget::customContextMenuRequested, &grid, [this](const QPoint &pos) {
        Q_EMIT m_grid.titleMenuRequested(m_titles->logicalIndexAt(pos), m_titles->mapToGlobal(pos));
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, &grid, [this](const QPoint &pos) {
        Q_EMIT m_grid.cellMenuRequested(columnAt(pos.x()), viewport()->mapToGlobal(pos));
    });
}

void FrozenColumnsView::setCount(int count)
{
    m_count = std::max(count, 0);
    sync();
}

QList<int> FrozenColumnsView::frozenColumns() const
{
    const QHeaderView &titles = *m_grid.horizontalHeader();
    QList<int> shown;
    for (int visual = 0; visual < titles.count(); ++visual)
        if (const int logical = titles.logicalIndex(visual); !titles.isSectionHidden(logical))
            shown.append(logical);
    if (m_count >= shown.size())
        return shown;
    return m_side == Left ? shown.first(m_count) : shown.last(m_count);
}

void FrozenColumnsView::sync()
{
    const QList<int> frozen = m_count > 0 ? frozenColumns() : QList<int>{};
    setVisible(!frozen.isEmpty());
    if (frozen.isEmpty())
        return;
    for (int column = 0; column < model()->columnCount(); ++column) {
        setColumnHidden(column, !frozen.contains(column));
        setColumnWidth(column, m_grid.columnWidth(column));
    }
    setFont(m_grid.font());
    setPalette(m_grid.palette());
    verticalHeader()->setDefaultSectionSize(m_grid.verticalHeader()->defaultSectionSize());
    m_titles->setSortColumns(m_grid.titleHeader().sortColumns());
    m_titles->setFilterRowVisible(m_grid.isFilterRowVisible());
    for (const int column : frozen)
        if (QLineEdit *editor = m_titles->filterEditor(column))
            editor->setText(m_grid.titleHeader().filterText(column));
    m_titles->setFixedHeight(m_grid.horizontalHeader()->height());
    setEditTriggers(m_grid.editTriggers());
    place();
    verticalScrollBar()->setValue(m_grid.verticalScrollBar()->value());
}

int FrozenColumnsView::coveredWidth() const
{
    if (m_count == 0)
        return 0;
    int width = 0;
    for (const int column : frozenColumns())
        width += m_grid.columnWidth(column);
    return std::min(width, m_grid.viewport()->width());
}

void FrozenColumnsView::place()
{
    const int width = coveredWidth();
    const int frame = m_grid.frameWidth();
    const int left = m_side == Left ? frame + m_grid.verticalHeader()->width()
                                    : frame + m_grid.verticalHeader()->width() + m_grid.viewport()->width() - width;
    setGeometry(left, frame, width, m_grid.viewport()->height() + m_grid.horizontalHeader()->height());
    raise();
}

bool FrozenColumnsView::ownsEditor(const QAbstractItemView &view, const QWidget *editor)
{
    return editor && editor->parentWidget() == view.viewport();
}

void FrozenColumnsView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (ownsEditor(*this, editor))
        QTableView::closeEditor(editor, hint);
}

void FrozenColumnsView::commitData(QWidget *editor)
{
    if (ownsEditor(*this, editor))
        QTableView::commitData(editor);
}
