/*
 * Shows one record as lines of a table and edits them in place. RecordViewModel supplies the lines
 * and says which field or category each row stands for; the delegate turns rows into fields and
 * picks editor and painting by the view's cell kinds, spin fields and field kinds. Search and
 * folding do not change the model: applySearch() hides table rows, and has to run again whenever
 * the text, the folded categories or the model's rows change.
 */
#include "platform/grid/RecordView.h"

#include "platform/data/DataSet.h"
#include "platform/grid/CellKindEditing.h"
#include "platform/grid/EditButtonDelegate.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

bool isDateKind(FieldKind kind)
{
    return kind == FieldKind::Date || kind == FieldKind::DateTime;
}

// Paints and edits the value lines by their fields' kinds; category titles are greyed and bold.
class RecordViewDelegate : public EditButtonDelegate
{
public:
    explicit RecordViewDelegate(RecordView &view)
        : EditButtonDelegate(&view)
        , m_view(view)
    {
    }

    // The first match decides: check boxes get no editor since editorEvent() toggles them, then
    // come list, spin box and date editor, and the base class takes the rest. setEditorData() and
    // setModelData() recognise the editor by its widget class, so a new kind of editor needs a
    // branch in all three.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int field = fieldOf(index);
        if (!(index.flags() & Qt::ItemIsEditable) || m_view.cellKinds().checkBox(field))
            return nullptr;
        if (QComboBox *box = CellKindEditing::createListEditor(m_view.cellKinds(), field, parent))
            return box;
        if (const std::optional<int> minimum = m_view.spinMinimum(field)) {
            auto *spin = new QSpinBox(parent);
            spin->setRange(*minimum, INT_MAX);
            return spin;
        }
        if (isDateKind(dataSet().field(field).kind())) {
            auto *edit = new QDateTimeEdit(parent);
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            return edit;
        }
        return EditButtonDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QVariant stored = index.data(Qt::EditRole);
        if (auto *box = qobject_cast<QComboBox *>(editor))
            CellKindEditing::setListEditorData(m_view.cellKinds(), fieldOf(index), *box, stored);
        else if (auto *spin = qobject_cast<QSpinBox *>(editor))
            spin->setValue(std::max(stored.toInt(), spin->minimum()));
        else if (auto *edit = qobject_cast<QDateTimeEdit *>(editor))
            edit->setDateTime(stored.isNull() ? QDateTime(QDate::currentDate(), QTime(0, 0)) : stored.toDateTime());
        else
            EditButtonDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, CellKindEditing::listEditorValue(m_view.cellKinds(), fieldOf(index), *box));
        else if (auto *spin = qobject_cast<QSpinBox *>(editor))
            model->setData(index, QString::number(spin->value()));
        else if (auto *edit = qobject_cast<QDateTimeEdit *>(editor))
            model->setData(index, edit->dateTime());
        else
            EditButtonDelegate::setModelData(editor, model, index);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index) override
    {
        const CheckBoxValues *check = m_view.cellKinds().checkBox(fieldOf(index));
        // Only the item's flag counts here, not the table's edit triggers, so a check box toggles
        // whenever its line is editable.
        if (!check || !(index.flags() & Qt::ItemIsEditable))
            return EditButtonDelegate::editorEvent(event, model, option, index);
        switch (CellKindEditing::checkBoxEvent(*event)) {
        // The result is the model's own: a refused value leaves the event unhandled.
        case CellKindEditing::CheckBoxEvent::Toggle: return model->setData(index, check->toggled(index.data(Qt::EditRole)));
        case CellKindEditing::CheckBoxEvent::Swallowed: return true;
        case CellKindEditing::CheckBoxEvent::NotOwn: return false;
        }
        return false;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        EditButtonDelegate::initStyleOption(option, index);
        // Titles stand for no field, so they return before the cell kinds, which are keyed by
        // field, are asked.
        if (m_view.recordModel().isCategoryRow(index.row())) {
            option->backgroundBrush = option->palette.window();
            return;
        }
        CellKindEditing::styleCell(m_view.cellKinds(), fieldOf(index), *option, index.data(Qt::EditRole));
    }
    bool hasEditButton(const QModelIndex &index) const override { return m_view.hasEditButton(fieldOf(index)); }
    void editButtonClicked(const QModelIndex &index) override { Q_EMIT m_view.editButtonClicked(fieldOf(index)); }

private:
    int fieldOf(const QModelIndex &index) const { return m_view.recordModel().fieldOfRow(index.row()); }
    // Needs a data set to be set; createEditor() gets here only after finding the line editable.
    DataSet &dataSet() const { return *m_view.recordModel().dataSet(); }

    RecordView &m_view;
};

} // namespace

RecordView::RecordView(QWidget *parent)
    : QWidget(parent)
    , m_model(new RecordViewModel(this))
    , m_search(new QLineEdit(this))
    , m_table(new QTableView(this))
{
    m_search->setObjectName(QStringLiteral("searchPanel"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    m_table->setModel(m_model);
    m_table->setItemDelegate(new RecordViewDelegate(*this));
    // Values are read-only until setEditable(true).
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, DataColumnWidth);
    m_table->setWordWrap(true);
    // Together with word wrap this lets a line grow to the height of a long value.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Lets eventFilter() see the Delete key before the table does.
    m_table->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_search);
    layout->addWidget(m_table);
    connect(m_search, &QLineEdit::textChanged, this, &RecordView::applySearch);
    // After a reset the same row number can be another line, so hiding is worked out anew.
    connect(m_model, &QAbstractItemModel::modelReset, this, &RecordView::applySearch);
    // A row that is no title gives a negative category, so clicks on field labels do nothing.
    connect(m_table->verticalHeader(), &QHeaderView::sectionClicked, this, [this](int row) {
        if (const int category = m_model->categoryOfRow(row); category >= 0)
            setCategoryExpanded(category, !isCategoryExpanded(category));
    });
}

RecordView::~RecordView()
{
    // The lines' delegate styles cells from this view's cell kinds: the lines go before those do, so that
    // no hiding or layout during QWidget's own destruction asks for them.
    delete m_table;
}

void RecordView::setDataSet(DataSet *dataSet)
{
    m_model->setDataSet(dataSet);
}

void RecordView::setCategories(const QList<RecordViewCategory> &categories)
{
    // Folding is kept by category number, which would mean a different category in the new list.
    // It is emptied first because a model reset runs applySearch(), which reads it.
    m_folded.clear();
    m_model->setCategories(categories);
}

void RecordView::setCategoryExpanded(int category, bool expanded)
{
    if (expanded)
        m_folded.remove(category);
    else
        m_folded.insert(category);
    applySearch();
}

void RecordView::setLabelWidth(int width)
{
    m_table->verticalHeader()->setFixedWidth(width);
}

void RecordView::setEditable(bool editable)
{
    // Both switches are needed: the item flags govern check boxes and Delete, while the triggers
    // decide what opens an editor in the table.
    m_model->setEditable(editable);
    m_table->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                            | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
}

void RecordView::setSpinField(int field, int minimum)
{
    m_spinMinimums.insert(field, minimum);
}

std::optional<int> RecordView::spinMinimum(int field) const
{
    // An empty result means "no spin box"; a minimum of 0 is a valid setting and must not be taken
    // for that.
    if (const auto found = m_spinMinimums.constFind(field); found != m_spinMinimums.cend())
        return *found;
    return std::nullopt;
}

QModelIndex RecordView::indexOfField(int field) const
{
    const int row = m_model->rowOfField(field);
    return row < 0 ? QModelIndex() : m_model->index(row, 0);
}

bool RecordView::eventFilter(QObject *watched, QEvent *event)
{
    // Delete empties an editable value (a date, say, that a date editor cannot leave empty).
    // An open editor has the keys, so this sees Delete only between edits.
    if (watched == m_table && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        const QModelIndex current = m_table->currentIndex();
        // Check boxes are left out because they hold one of their set values rather than nothing.
        // For other lines the invalid QVariant stands for the empty value, and the key stops here.
        if (current.isValid() && (current.flags() & Qt::ItemIsEditable) && !m_kinds.checkBox(m_model->fieldOfRow(current.row()))) {
            m_model->setData(current, QVariant());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RecordView::applySearch()
{
    const QString text = m_search->text().trimmed();
    // One pass is enough, as a title comes before its lines: the last title seen is the category
    // of the rows after it. Lines before any title keep -1 and cannot be folded.
    int category = -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (const int title = m_model->categoryOfRow(row); title >= 0) {
            category = title;
            m_table->setRowHidden(row, false);
            continue;
        }
        const bool folded = category >= 0 && m_folded.contains(category);
        // Folding wins over the search: a matching label in a folded category stays hidden. In an
        // open one, "na" keeps "Name" and hides "Date"; titles stay visible even with no match
        // below them.
        m_table->setRowHidden(row, folded
                                       || (!text.isEmpty()
                                           && !m_model->headerData(row, Qt::Vertical).toString().contains(text, Qt::CaseInsensitive)));
    }
}

void RecordView::setEditButtonFields(const QSet<int> &fields)
{
    m_editButtons = fields;
    // The model knows nothing of the buttons and sends no change signal, so the repaint is asked
    // for here.
    m_table->viewport()->update();
}

QList<int> RecordView::shownFields() const
{
    QList<int> fields;
    // Reads the hiding that applySearch() left in the table, so the fields come in line order and
    // follow both search and folding.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (!m_table->isRowHidden(row) && !m_model->isCategoryRow(row))
            fields.append(m_model->fieldOfRow(row));
    return fields;
}

int RecordView::currentField() const
{
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() ? m_model->fieldOfRow(current.row()) : -1;
}

QString RecordView::selectionText() const
{
    QModelIndexList lines = m_table->selectionModel()->selectedIndexes();
    if (lines.isEmpty() && m_table->currentIndex().isValid())
        lines.append(m_table->currentIndex());
    // The selection model promises no order; sorting puts the values in the order of the lines on
    // screen.
    std::sort(lines.begin(), lines.end());
    QStringList values;
    for (const QModelIndex &line : std::as_const(lines))
        values.append(line.data().toString());
    return values.join(QLatin1Char('\n'));
}
