/*
 * Builds the drop-down panel and turns input in its list into signals. The grid reads the shared
 * table through a model, while the measuring code reads the table directly. After a refill the
 * rows are reloaded, the column visibility is refreshed and then the width is calculated, as the
 * width depends on which columns are hidden. Keys and focus changes reach the panel through an
 * event filter on the grid.
 */
#include "codeassist/completion/PanelDropDownList.h"

#include "codeassist/completion/PopupData.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSizeGrip>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The two row limits bound the work on long lists, so a value or a wide text further down has no
// effect on the layout. The padding and the comment width are in pixels.
constexpr int kVisibleColumnsRows = 301;
constexpr int kMeasuredRows = 500;
constexpr int kCellPadding = 12;
constexpr int kCommentWidth = 250;

} // namespace

// The panel keeps a reference to the table, which must outlive it. The widgets and the model are
// children of the panel and are deleted with it.
PanelDropDownList::PanelDropDownList(MemTable &MT_PopupData, QWidget &window)
    : QFrame(&window)
    , m_table(MT_PopupData)
    , m_model(new DataSetModel(this))
    , m_grid(new QTableView(this))
    , m_contextSearch(new QToolButton(this))
{
    setObjectName(QStringLiteral("PanelDropDownList"));
    // A sub-window to the size grip: it resizes the panel, not the main window.
    setWindowFlags(Qt::SubWindow);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    hide();

    m_model->setDataSet(&m_table);
    m_grid->setObjectName(QStringLiteral("DBGridDropDownList"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(false);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    // These fields stay reachable in the table by record, but are not shown.
    m_grid->setColumnHidden(pfImgInd, true);
    m_grid->setColumnHidden(pfTemplate, true);
    // The grid would handle the keys itself; the filter lets the panel see them first.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, &PanelDropDownList::itemChosen);

    m_contextSearch->setObjectName(QStringLiteral("btnContextSearch"));
    m_contextSearch->setCheckable(true);
    m_contextSearch->setAutoRaise(true);
    m_contextSearch->setText(QStringLiteral("%"));
    m_contextSearch->setToolTip(QStringLiteral("Search in the context - OFF"));
    // A click on the button does not take the keyboard focus, so it causes no focusLeft by itself.
    m_contextSearch->setFocusPolicy(Qt::NoFocus);
    connect(m_contextSearch, &QToolButton::toggled, this, [this](bool down) {
        m_contextSearch->setToolTip(down ? QStringLiteral("Search in the context - ON")
                                         : QStringLiteral("Search in the context - OFF"));
        // The button's checked state has already changed here, so a listener can read the new
        // value from it.
        Q_EMIT contextSearchToggled();
    });
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("btnAutocompliteClose"));
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("Close autocomplete list"));
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QToolButton::clicked, this, &PanelDropDownList::closeRequested);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    bar->addWidget(m_contextSearch);
    bar->addWidget(close);
    bar->addStretch();
    bar->addWidget(new QSizeGrip(this), 0, Qt::AlignBottom | Qt::AlignRight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_grid);
    layout->addLayout(bar);
}

void PanelDropDownList::reloadRows()
{
    // The model follows the table's resets; a refill made with the table's controls off needs one.
    m_model->setDataSet(nullptr);
    m_model->setDataSet(&m_table);
    // An empty list has no index to select, hence the test.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, pfName));
}

int PanelDropDownList::currentRecord() const
{
    const QModelIndex current = m_grid->currentIndex();
    // The grid's row is translated by the model, so the result addresses the table's record even
    // where the two numberings differ.
    return current.isValid() ? m_model->recordOfRow(current.row()) : -1;
}

int PanelDropDownList::rowCount() const
{
    return m_model->rowCount();
}

void PanelDropDownList::RefreshCodeAssistentVisibleColumns()
{
    const int rows = std::min(m_table.recordCount(), kVisibleColumnsRows);
    // Stops at the first non-empty text; for an empty table it returns false, which hides both
    // columns.
    const auto anyValue = [&](int field) {
        for (int row = 0; row < rows; ++row) {
            if (!m_table.valueAt(row, field).toString().isEmpty())
                return true;
        }
        return false;
    };
    m_grid->setColumnHidden(pfType, !anyValue(pfType));
    m_grid->setColumnHidden(pfComment, !anyValue(pfComment));
}

// Measures the widest text of a column in the grid's font. With no rows the result is just the
// padding, 12.
int PanelDropDownList::columnWidth(int column, int rows) const
{
    const QFontMetrics metrics = m_grid->fontMetrics();
    int width = 0;
    for (int row = 0; row < rows; ++row)
        width = std::max(width, metrics.horizontalAdvance(m_table.valueAt(row, column).toString()));
    return width + kCellPadding;
}

// Run it after the column visibility is settled, since hidden columns add nothing to the total.
// With a widest name of 100 pixels and a widest type of 50, the columns get 116 and 66; with
// comments shown the panel becomes 116 + 66 + 250 + 28 = 460 wide. The height is left as it is.
void PanelDropDownList::ReCalcPanelDropDownListWidth()
{
    const int count = m_table.recordCount();
    const int rows = std::min(count, kMeasuredRows);
    int nameWidth = columnWidth(pfName, rows) + 4;
    // The count here is the full number of records, not the measured part: 600 records add
    // nothing, 601 add 20 pixels.
    if (count > 600)
        nameWidth += 20;
    m_grid->setColumnWidth(pfName, nameWidth);
    int width = nameWidth;
    if (!m_grid->isColumnHidden(pfType)) {
        const int typeWidth = columnWidth(pfType, rows) + 4;
        m_grid->setColumnWidth(pfType, typeWidth);
        width += typeWidth;
    }
    if (!m_grid->isColumnHidden(pfComment)) {
        m_grid->setColumnWidth(pfComment, kCommentWidth);
        width += kCommentWidth;
    }
    resize(width + 28, height());
}

bool PanelDropDownList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Backspace:
            Q_EMIT backToEditor();
            // Returning true consumes the key, so the table view does not act on it as well.
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Q_EMIT itemChosen();
            return true;
        case Qt::Key_Escape:
            Q_EMIT closeRequested();
            return true;
        default:
            break;
        }
    }
    if (watched == m_grid && event->type() == QEvent::FocusOut) {
        // Qt has already moved the focus when this event arrives, so this is the new holder. A
        // widget within the panel does not count as leaving; no focus widget at all does. The
        // event itself still goes on to the grid.
        QWidget *next = QApplication::focusWidget();
        if (!next || !isAncestorOf(next))
            Q_EMIT focusLeft();
    }
    return QFrame::eventFilter(watched, event);
}
