/*
 * Lets the user pick and order columns by moving rows between two lists, with buttons, double
 * clicks or drag and drop. Each list is a grid over its own in-memory table, and every move ends
 * in takeRows, which computes the new contents as plain lists and refills the tables through
 * setColumns. That emits rowsChanged, from which the dialog updates its buttons.
 * ShowFrmSelectColumns is the way in: it refuses texts the lists cannot represent, splits the
 * columns, runs the dialog and writes the chosen text back on OK.
 */
#include "editors/dialogs/TFrmSelectColumns.h"

#include "core/messages/Messages.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemTable.h"

#include <QActionGroup>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The fields of a list's table; the first two are its columns.
constexpr int kNameColumn = 0;
constexpr int kCommentColumn = 1;
// These two fields are hidden in the grid. All four numbers must match the order of the addField
// calls in the constructor.
constexpr int kIdField = 2;
constexpr int kOrderField = 3;
constexpr int kWideWidth = 730;

// The window caption and the chosen list's title of each kind, in the kinds' order.
struct PickerTitles
{
    const char *caption;
    const char *chosenTitle;
};

// Indexed directly by TFrmSelectColumnsType, so a new kind needs its entry here at the same
// position; without one the lookup would run past the array.
constexpr PickerTitles kPickerTitles[] = {{"Select key columns", "Key columns"},
                                          {"Select index columns", "Index columns"},
                                          {"Select partition columns", "Partition columns"},
                                          {"Select subpartition columns", "Subpartition columns"}};

} // namespace

ColumnListView::ColumnListView(const QString &nameTitle, QWidget *parent)
    : DataGrid(parent)
    , m_table(new MemTable(this))
{
    // The order of these calls defines the field indexes that the constants above stand for.
    m_table->addField({QStringLiteral("COLUMN_NAME"), FieldKind::String, 128});
    m_table->addField({QStringLiteral("COMM"), FieldKind::String, 1000});
    m_table->addField({QStringLiteral("COLUMN_ID"), FieldKind::Float});
    m_table->addField({QStringLiteral("NPP"), FieldKind::Integer});
    m_table->field(kNameColumn).setDisplayLabel(nameTitle);
    m_table->field(kCommentColumn).setDisplayLabel(QStringLiteral("Comment"));
    m_table->open();
    setDataSet(m_table);
    setFieldVisible(kIdField, false);
    setFieldVisible(kOrderField, false);
    setFilterRowVisible(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // With editing off, a double click is free to mean a move to the other list.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    dataModel().setRowsDraggable(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

void ColumnListView::setColumns(const QList<PickerColumn> &columns)
{
    // The controls are disabled while the table is emptied and refilled, so the grid need not
    // follow each row. They must be enabled again before rowsChanged, whose listeners read the
    // grid's selection.
    m_table->disableControls();
    m_table->emptyTable();
    int order = 0;
    // The running number records the order of the given list: three columns get 0, 1 and 2.
    for (const PickerColumn &column : columns)
        m_table->appendRow({column.name, column.comment, double(column.id), order++});
    m_table->first();
    m_table->enableControls();
    Q_EMIT rowsChanged();
}

PickerColumn ColumnListView::columnAt(int storedRow) const
{
    // The id is kept in a floating-point field, so it is rounded back instead of being cut off.
    return {int(std::lround(m_table->storedValueAt(storedRow, kIdField).toDouble())),
            m_table->storedValueAt(storedRow, kNameColumn).toString(),
            m_table->storedValueAt(storedRow, kCommentColumn).toString()};
}

QList<PickerColumn> ColumnListView::columns() const
{
    // An index into this list is what the class calls a position: markedRows returns such
    // positions and takeRows expects them.
    QList<PickerColumn> result;
    for (const int stored : m_table->storedRowsInOrder())
        result.append(columnAt(stored));
    return result;
}

int ColumnListView::rowCount() const
{
    // Counts the stored rows, so a filter typed into the filter row does not lower the number.
    return m_table->storedRowCount();
}

int ColumnListView::positionOfRecord(int record) const
{
    // Two steps are needed: the grid's record is first mapped to its stored row, then that row is
    // looked up in the current order. The result is -1 if it is not found there.
    return int(m_table->storedRowsInOrder().indexOf(m_table->storedRowOfRow(record)));
}

QList<int> ColumnListView::markedRows() const
{
    QList<int> positions;
    for (const int record : selectedRecords())
        positions.append(positionOfRecord(record));
    // takeRows relies on ascending positions, and the selection need not have been made from top
    // to bottom.
    std::sort(positions.begin(), positions.end());
    return positions;
}

void ColumnListView::takeRows(ColumnListView &from, const QList<int> &rows, int row)
{
    // Works on copies of both lists and refills the tables at the end. Example within one list A,
    // B, C, D: moving position 0 to row 2 takes A out, lowers the target from 2 to 1 and gives B,
    // A, C, D, so A lands in front of C as asked.
    QList<PickerColumn> source = from.columns();
    QList<PickerColumn> moved;
    // Taking rows above the target within one list moves the target up.
    int target = row < 0 ? rowCount() : row;
    // Going from the last position to the first keeps the remaining positions valid while rows are
    // taken out, and prepending restores their original order. Positions outside the list are
    // skipped.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it < 0 || *it >= source.size())
            continue;
        moved.prepend(source.takeAt(*it));
        if (&from == this && *it < target)
            --target;
    }
    // Within one list the moved rows must go into the already shortened copy; reading columns()
    // again would bring back the rows just taken and double them.
    QList<PickerColumn> into = &from == this ? source : columns();
    target = std::clamp(target, 0, int(into.size()));
    // Rows dragged into place within the list set its order: a title sort would undo it.
    if (&from == this)
        clearSort();
    for (qsizetype i = 0; i < moved.size(); ++i)
        into.insert(target + i, moved.at(i));
    // The selection refers to rows that are about to be replaced; kept, it could mark different
    // columns after the refill.
    clearSelection();
    // A move between lists has to refill the source as well, or the moved columns would show up in
    // both.
    if (&from != this) {
        from.clearSelection();
        from.setColumns(source);
    }
    setColumns(into);
}

void ColumnListView::setCommentsAsHint(bool asHint)
{
    m_commentsAsHint = asHint;
}

QString ColumnListView::nameHint(int row) const
{
    // An empty hint stands both for a column without a comment and for the modes that show no
    // hints.
    return m_commentsAsHint ? m_table->valueAt(row, kCommentColumn).toString() : QString();
}

bool ColumnListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        // Only the name column is handled here; tooltips elsewhere are left to DataGrid. An empty
        // hint hides a tip still showing from the row before, and returning true keeps the base
        // class from adding its own.
        if (index.isValid() && index.column() == kNameColumn) {
            const QString hint = nameHint(index.row());
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), hint, viewport());
            return true;
        }
    }
    return DataGrid::viewportEvent(event);
}

bool ColumnListView::acceptsFrom(const QObject *source) const
{
    // Qt reports a null source for a drag from another application. The test of m_partner keeps
    // such a drag from matching a partner that is not set.
    return source == this || (m_partner && source == m_partner);
}

void ColumnListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsFrom(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColumnListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsFrom(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColumnListView::dropEvent(QDropEvent *event)
{
    // The cast gives null for a foreign or missing source, so only another ColumnListView gets as
    // far as the partner test.
    auto *source = qobject_cast<ColumnListView *>(event->source());
    if (!source || !acceptsFrom(source)) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    const QModelIndex over = indexAt(at);
    // The view row under the pointer is mapped to a record and then to a position, since sorting
    // and filtering make these differ. Off any row it stays -1, which takeRows reads as the end of
    // the list.
    const int record = over.isValid() ? dataModel().recordOfRow(over.row()) : -1;
    int row = record >= 0 ? positionOfRecord(record) : -1;
    // A drop on the lower half of a row means behind it: over position 2 the target becomes 3.
    if (row >= 0 && at.y() > visualRect(over).center().y())
        ++row;
    takeRows(*source, source->markedRows(), row);
    // The rows are in place already: the drag must not remove them from its source again.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

TFrmSelectColumns::TFrmSelectColumns(const ColumnChoice &choice, TFrmSelectColumnsType type, QWidget *parent)
    : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmSelectColumns"));
    const PickerTitles &titles = kPickerTitles[type];
    setWindowTitle(QString::fromLatin1(titles.caption));
    setMinimumSize(400, 400);

    DBGridAllCol = new ColumnListView(QStringLiteral("All columns"), this);
    DBGridAllCol->setObjectName(QStringLiteral("DBGridAllCol"));
    DBGridKeyCol = new ColumnListView(QString::fromLatin1(titles.chosenTitle), this);
    DBGridKeyCol->setObjectName(QStringLiteral("DBGridKeyCol"));
    // Each list must know the other before it will take its drags; moves inside one list work
    // without this.
    DBGridAllCol->setPartner(DBGridKeyCol);
    DBGridKeyCol->setPartner(DBGridAllCol);

    const auto button = [this](const char *name, const QString &text) {
        auto *created = new QPushButton(text, this);
        created->setObjectName(QString::fromLatin1(name));
        // An auto-default button becomes the default while it has the focus, and Enter would then
        // move columns instead of pressing OK.
        created->setAutoDefault(false);
        return created;
    };
    bMoveToRight = button("bMoveToRight", QStringLiteral(">"));
    bMoveToLeft = button("bMoveToLeft", QStringLiteral("<"));
    bMoveAllToRight = button("bMoveAllToRight", QStringLiteral("> >"));
    bMoveAllToLeft = button("bMoveAllToLeft", QStringLiteral("< <"));
    connect(bMoveToRight, &QPushButton::clicked, this, [this] { moveMarked(*DBGridAllCol, *DBGridKeyCol); });
    connect(bMoveToLeft, &QPushButton::clicked, this, [this] { moveMarked(*DBGridKeyCol, *DBGridAllCol); });
    connect(bMoveAllToRight, &QPushButton::clicked, this, [this] { moveAll(*DBGridAllCol, *DBGridKeyCol); });
    connect(bMoveAllToLeft, &QPushButton::clicked, this, [this] { moveAll(*DBGridKeyCol, *DBGridAllCol); });
    connect(DBGridAllCol, &QAbstractItemView::doubleClicked, this, [this] { moveMarked(*DBGridAllCol, *DBGridKeyCol); });
    connect(DBGridKeyCol, &QAbstractItemView::doubleClicked, this, [this] { moveMarked(*DBGridKeyCol, *DBGridAllCol); });
    // Selection changes, refills and focus changes all lead to updateButtons. The selection model
    // is the one created when the grid got its model, so setting another model later would leave
    // this connection on the old one.
    for (ColumnListView *list : {DBGridAllCol, DBGridKeyCol}) {
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFrmSelectColumns::updateButtons);
        connect(list, &ColumnListView::rowsChanged, this, &TFrmSelectColumns::updateButtons);
        list->installEventFilter(this);
        LoadGridPreferences(*list, Preferences());
    }

    bSetup = new QToolButton(this);
    bSetup->setObjectName(QStringLiteral("bSetup"));
    bSetup->setText(QStringLiteral("Setup"));
    bSetup->setPopupMode(QToolButton::InstantPopup);
    auto *setupMenu = new QMenu(bSetup);
    setupMenu->addSection(QStringLiteral("Show columns comments:"));
    m_commentModes = new QActionGroup(this);
    // The entries must stay in the order of the CommentMode values, because setCommentMode finds
    // an action by using the mode as its index in the group.
    const std::pair<CommentMode, QString> modes[] = {{CommentMode::No, QStringLiteral("No")},
                                                     {CommentMode::AsColumn, QStringLiteral("As Column")},
                                                     {CommentMode::AsHint, QStringLiteral("As Hint")}};
    for (const auto &[mode, text] : modes) {
        QAction *action = setupMenu->addAction(text);
        action->setCheckable(true);
        action->setChecked(mode == CommentMode::AsColumn);
        m_commentModes->addAction(action);
        // Connected to triggered, which setChecked does not emit, so the call in setCommentMode
        // cannot lead back into itself.
        connect(action, &QAction::triggered, this, [this, mode] { setCommentMode(mode); });
    }
    bSetup->setMenu(setupMenu);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bOk"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton *move : {bMoveToRight, bMoveToLeft, bMoveAllToRight, bMoveAllToLeft})
        moves->addWidget(move);
    moves->addStretch();
    auto *lists = new QHBoxLayout;
    lists->addWidget(DBGridAllCol, 1);
    lists->addLayout(moves);
    lists->addWidget(DBGridKeyCol, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(bSetup);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(bottom);

    // Filled only after the signals are connected, so the first refill already sets the buttons.
    DBGridAllCol->setColumns(choice.available);
    DBGridKeyCol->setColumns(choice.chosen);
    // Applies the starting mode in full: checking the menu action alone would not set column
    // visibility, hints or window width.
    setCommentMode(CommentMode::AsColumn);
}

void TFrmSelectColumns::setCommentMode(CommentMode mode)
{
    // For a click in the menu the action is checked already; this serves the call from the
    // constructor. The group unchecks the others.
    m_commentModes->actions().at(int(mode))->setChecked(true);
    for (ColumnListView *list : {DBGridAllCol, DBGridKeyCol}) {
        list->setFieldVisible(kCommentColumn, mode == CommentMode::AsColumn);
        // Alone, the name column fills the list.
        list->horizontalHeader()->setStretchLastSection(mode != CommentMode::AsColumn);
        list->setCommentsAsHint(mode == CommentMode::AsHint);
    }
    // The comment columns need room, so a narrower window grows to the wide width. It is not
    // shrunk again when the comments are switched off, and a window the user made wider keeps its
    // size.
    if (mode == CommentMode::AsColumn && width() < kWideWidth)
        resize(kWideWidth, height());
    fitColumns();
}

void TFrmSelectColumns::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Repeated here because the lists get their real widths from the layout only when the window
    // is shown.
    fitColumns();
    updateButtons();
}

bool TFrmSelectColumns::eventFilter(QObject *watched, QEvent *event)
{
    // Focus changes are only observed: the event goes on to the base class and the list still
    // receives it.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        updateButtons();
    return TBaseForm::eventFilter(watched, event);
}

void TFrmSelectColumns::moveMarked(ColumnListView &from, ColumnListView &to)
{
    // The positions are read from the source before takeRows clears its selection. With nothing
    // marked, both lists are refilled with what they held.
    to.takeRows(from, from.markedRows());
}

void TFrmSelectColumns::moveAll(ColumnListView &from, ColumnListView &to)
{
    // Builds every position of the source, for example 0, 1, 2 for three columns, so moving all is
    // an ordinary move that keeps their order.
    QList<int> rows(from.rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    to.takeRows(from, rows);
}

void TFrmSelectColumns::updateButtons()
{
    // The single-step buttons depend on marked rows, the move-all buttons on the list holding any
    // row at all.
    bMoveToRight->setEnabled(!DBGridAllCol->markedRows().isEmpty());
    bMoveAllToRight->setEnabled(DBGridAllCol->rowCount() > 0);
    bMoveToLeft->setEnabled(!DBGridKeyCol->markedRows().isEmpty());
    bMoveAllToLeft->setEnabled(DBGridKeyCol->rowCount() > 0);
}

void TFrmSelectColumns::fitColumns()
{
    for (ColumnListView *list : {DBGridAllCol, DBGridKeyCol})
        list->fitColumns(0);
}

// Returns true only after OK. On a refusal or a cancel `existsColumns` keeps its text, so the
// caller can go on using it.
bool ShowFrmSelectColumns(DataSet &columns, QString &existsColumns, TFrmSelectColumnsType type, QWidget *parent)
{
    // The lists hold columns only: OK would write the list back without the expressions and the
    // sort orders it cannot show.
    if (const QStringList unpickable = UnpickableColumnItems(existsColumns); !unpickable.isEmpty()) {
        // For "a, b DESC" the message names "b DESC" only, as "a" could be picked.
        ShowErrorMsg(QStringLiteral("The columns cannot be chosen from a list while they hold %1: "
                                    "edit them in their cell.")
                         .arg(unpickable.join(QStringLiteral(", "))));
        return false;
    }
    TFrmSelectColumns picker(SplitColumns(columns, existsColumns), type, parent);
    if (picker.exec() != QDialog::Accepted)
        return false;
    // The text is rebuilt from the names as the column table writes them, so spelling and
    // separators may differ from the text passed in even if the user moved nothing.
    existsColumns = ChosenColumnsText(picker.chosen());
    return true;
}
