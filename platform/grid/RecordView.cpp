#include "platform/grid/RecordView.h"

#include "platform/grid/EditButtonDelegate.h"
#include "platform/grid/RecordViewModel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The value lines of fields with an edit button get the "..." button.
class RecordViewButtons : public EditButtonDelegate
{
public:
    explicit RecordViewButtons(RecordView &view)
        : EditButtonDelegate(&view)
        , m_view(view)
    {
    }

protected:
    bool hasEditButton(const QModelIndex &index) const override
    {
        return m_view.hasEditButton(m_view.recordModel().fieldOfRow(index.row()));
    }
    void editButtonClicked(const QModelIndex &index) override
    {
        Q_EMIT m_view.editButtonClicked(m_view.recordModel().fieldOfRow(index.row()));
    }

private:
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
    m_table->setItemDelegate(new RecordViewButtons(*this));
    m_table->horizontalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, DataColumnWidth);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_search);
    layout->addWidget(m_table);
    connect(m_search, &QLineEdit::textChanged, this, &RecordView::applySearch);
    connect(m_model, &QAbstractItemModel::modelReset, this, &RecordView::applySearch);
}

void RecordView::setDataSet(DataSet *dataSet)
{
    m_model->setDataSet(dataSet);
}

void RecordView::applySearch()
{
    const QString text = m_search->text().trimmed();
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_table->setRowHidden(row, !text.isEmpty()
                                       && !m_model->headerData(row, Qt::Vertical).toString().contains(text, Qt::CaseInsensitive));
}

void RecordView::setEditButtonFields(const QSet<int> &fields)
{
    m_editButtons = fields;
    m_table->viewport()->update();
}

QList<int> RecordView::shownFields() const
{
    QList<int> fields;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (!m_table->isRowHidden(row))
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
    std::sort(lines.begin(), lines.end());
    QStringList values;
    for (const QModelIndex &line : std::as_const(lines))
        values.append(line.data().toString());
    return values.join(QLatin1Char('\n'));
}
