#include "editors/dialogs/TFrmSelectColumns.h"

#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"

#include <QActionGroup>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kNameColumn = 0;
constexpr int kCommentColumn = 1;
constexpr int kWideWidth = 730;

// The window caption and the chosen list's title of each kind, in the kinds' order.
struct PickerTitles
{
    const char *caption;
    const char *chosenTitle;
};

constexpr PickerTitles kPickerTitles[] = {{"Select key columns", "Key columns"},
                                          {"Select index columns", "Index columns"},
                                          {"Select partition columns", "Partition columns"},
                                          {"Select subpartition columns", "Subpartition columns"}};

} // namespace

ColumnListView::ColumnListView(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // Rows go between rows, never under one.
    invisibleRootItem()->setFlags(invisibleRootItem()->flags() | Qt::ItemIsDropEnabled);
}

void ColumnListView::setColumns(const QList<PickerColumn> &columns)
{
    clear();
    for (const PickerColumn &column : columns) {
        auto *item = new QTreeWidgetItem(this, {column.name, column.comment});
        item->setData(kNameColumn, Qt::UserRole, column.id);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
        showHint(*item);
    }
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0), kNameColumn, QItemSelectionModel::NoUpdate);
    Q_EMIT rowsChanged();
}

QList<PickerColumn> ColumnListView::columns() const
{
    QList<PickerColumn> result;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = topLevelItem(row);
        result.append({item->data(kNameColumn, Qt::UserRole).toInt(), item->text(kNameColumn),
                       item->text(kCommentColumn)});
    }
    return result;
}

QList<int> ColumnListView::markedRows() const
{
    QList<int> rows;
    for (QTreeWidgetItem *item : selectedItems())
        rows.append(indexOfTopLevelItem(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ColumnListView::takeRows(ColumnListView &from, const QList<int> &rows, int row)
{
    QList<QTreeWidgetItem *> moved;
    for (const int taken : rows)
        moved.append(from.topLevelItem(taken));
    moved.removeAll(nullptr);
    // Taking rows above the target within one list moves the target up.
    int target = row < 0 ? topLevelItemCount() : row;
    for (QTreeWidgetItem *item : std::as_const(moved)) {
        const int at = from.indexOfTopLevelItem(item);
        if (&from == this && at < target)
            --target;
        from.takeTopLevelItem(at);
    }
    if (&from == this)
        target = std::min(target, topLevelItemCount());
    insertTopLevelItems(target, moved);
    for (QTreeWidgetItem *item : std::as_const(moved))
        showHint(*item);
    clearSelection();
    if (&from != this)
        Q_EMIT from.rowsChanged();
    Q_EMIT rowsChanged();
}

void ColumnListView::setCommentsAsHint(bool asHint)
{
    m_commentsAsHint = asHint;
    for (int row = 0; row < topLevelItemCount(); ++row)
        showHint(*topLevelItem(row));
}

void ColumnListView::showHint(QTreeWidgetItem &item) const
{
    item.setToolTip(kNameColumn, m_commentsAsHint ? item.text(kCommentColumn) : QString());
}

bool ColumnListView::acceptsFrom(const QObject *source) const
{
    return source == this || (m_partner && source == m_partner);
}

void ColumnListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsFrom(event->source()))
        QTreeWidget::dragEnterEvent(event);
    else
        event->ignore();
}

void ColumnListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsFrom(event->source()))
        QTreeWidget::dragMoveEvent(event);
    else
        event->ignore();
}

void ColumnListView::dropEvent(QDropEvent *event)
{
    auto *source = qobject_cast<ColumnListView *>(event->source());
    if (!source || !acceptsFrom(source)) {
        event->ignore();
        return;
    }
    const QModelIndex over = indexAt(event->position().toPoint());
    int row = over.isValid() ? over.row() : -1;
    if (over.isValid() && dropIndicatorPosition() == QAbstractItemView::BelowItem)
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

    DBGridAllCol = new ColumnListView(this);
    DBGridAllCol->setObjectName(QStringLiteral("DBGridAllCol"));
    DBGridAllCol->setHeaderLabels({QStringLiteral("All columns"), QStringLiteral("Comment")});
    DBGridKeyCol = new ColumnListView(this);
    DBGridKeyCol->setObjectName(QStringLiteral("DBGridKeyCol"));
    DBGridKeyCol->setHeaderLabels({QString::fromLatin1(titles.chosenTitle), QStringLiteral("Comment")});
    DBGridAllCol->setPartner(DBGridKeyCol);
    DBGridKeyCol->setPartner(DBGridAllCol);

    const auto button = [this](const char *name, const QString &text) {
        auto *created = new QPushButton(text, this);
        created->setObjectName(QString::fromLatin1(name));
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
    connect(DBGridAllCol, &QTreeWidget::itemDoubleClicked, this, [this] { moveMarked(*DBGridAllCol, *DBGridKeyCol); });
    connect(DBGridKeyCol, &QTreeWidget::itemDoubleClicked, this, [this] { moveMarked(*DBGridKeyCol, *DBGridAllCol); });
    for (ColumnListView *list : {DBGridAllCol, DBGridKeyCol}) {
        connect(list, &QTreeWidget::itemSelectionChanged, this, &TFrmSelectColumns::updateButtons);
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
    const std::pair<CommentMode, QString> modes[] = {{CommentMode::No, QStringLiteral("No")},
                                                     {CommentMode::AsColumn, QStringLiteral("As Column")},
                                                     {CommentMode::AsHint, QStringLiteral("As Hint")}};
    for (const auto &[mode, text] : modes) {
        QAction *action = setupMenu->addAction(text);
        action->setCheckable(true);
        action->setChecked(mode == CommentMode::AsColumn);
        m_commentModes->addAction(action);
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

    DBGridAllCol->setColumns(choice.available);
    DBGridKeyCol->setColumns(choice.chosen);
    setCommentMode(CommentMode::AsColumn);
}

void TFrmSelectColumns::setCommentMode(CommentMode mode)
{
    m_commentModes->actions().at(int(mode))->setChecked(true);
    for (ColumnListView *list : {DBGridAllCol, DBGridKeyCol}) {
        list->setColumnHidden(kCommentColumn, mode != CommentMode::AsColumn);
        // Alone, the name column fills the list.
        list->header()->setStretchLastSection(mode != CommentMode::AsColumn);
        list->setCommentsAsHint(mode == CommentMode::AsHint);
    }
    if (mode == CommentMode::AsColumn && width() < kWideWidth)
        resize(kWideWidth, height());
    fitColumns();
}

void TFrmSelectColumns::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    fitColumns();
    updateButtons();
}

bool TFrmSelectColumns::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        updateButtons();
    return TBaseForm::eventFilter(watched, event);
}

void TFrmSelectColumns::moveMarked(ColumnListView &from, ColumnListView &to)
{
    to.takeRows(from, from.markedRows());
}

void TFrmSelectColumns::moveAll(ColumnListView &from, ColumnListView &to)
{
    QList<int> rows;
    for (int row = 0; row < from.topLevelItemCount(); ++row)
        rows.append(row);
    to.takeRows(from, rows);
}

void TFrmSelectColumns::updateButtons()
{
    bMoveToRight->setEnabled(!DBGridAllCol->selectedItems().isEmpty());
    bMoveAllToRight->setEnabled(DBGridAllCol->topLevelItemCount() > 0);
    bMoveToLeft->setEnabled(!DBGridKeyCol->selectedItems().isEmpty());
    bMoveAllToLeft->setEnabled(DBGridKeyCol->topLevelItemCount() > 0);
}

void TFrmSelectColumns::fitColumns()
{
    for (ColumnListView *list : {DBGridAllCol, DBGridKeyCol})
        list->resizeColumnToContents(kNameColumn);
}

bool ShowFrmSelectColumns(DataSet &columns, QString &existsColumns, TFrmSelectColumnsType type, QWidget *parent)
{
    TFrmSelectColumns picker(SplitColumns(columns, existsColumns), type, parent);
    if (picker.exec() != QDialog::Accepted)
        return false;
    existsColumns = ChosenColumnsText(picker.chosen());
    return true;
}
