#include "sqlwindows/columns/TFrmVisibleColumns.h"

#include "platform/grid/DataGrid.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

enum { VisColumn, NameColumn };

} // namespace

TFrmVisibleColumns::TFrmVisibleColumns(const QList<Column> &columns, QWidget *parent)
    : TBaseForm(parent)
    , m_columns(new QStandardItemModel(0, 2, this))
    , m_shown(new QSortFilterProxyModel(this))
    , m_search(new QLineEdit(this))
    , m_chooseAll(new QCheckBox(QStringLiteral("Choose all"), this))
    , m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("FrmVisibleColumns"));
    setWindowTitle(QStringLiteral("Select Visible Columns"));
    m_columns->setHorizontalHeaderLabels({QStringLiteral("Vis"), QStringLiteral("Name")});
    for (const Column &column : columns) {
        auto *vis = new QStandardItem;
        vis->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        vis->setCheckState(column.visible ? Qt::Checked : Qt::Unchecked);
        auto *name = new QStandardItem(column.caption);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_columns->appendRow({vis, name});
    }
    m_columns->sort(NameColumn);

    m_shown->setSourceModel(m_columns);
    m_shown->setFilterKeyColumn(NameColumn);
    m_shown->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_search->setObjectName(QStringLiteral("searchPanel"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, m_shown, &QSortFilterProxyModel::setFilterFixedString);

    m_grid->setObjectName(QStringLiteral("DBGridVisColumns"));
    m_grid->setModel(m_shown);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->resizeColumnToContents(VisColumn);
    if (m_shown->rowCount() > 0)
        m_grid->setCurrentIndex(m_shown->index(0, NameColumn));

    m_chooseAll->setObjectName(QStringLiteral("CBChooseAll"));
    connect(m_chooseAll, &QCheckBox::toggled, this, [this](bool on) {
        for (int row = 0; row < m_shown->rowCount(); ++row)
            m_shown->setData(m_shown->index(row, VisColumn), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_chooseAll);
    layout->addWidget(buttons);
    resize(320, 420);
}

QHash<QString, bool> TFrmVisibleColumns::choices() const
{
    QHash<QString, bool> choices;
    for (int row = 0; row < m_columns->rowCount(); ++row)
        choices.insert(m_columns->item(row, NameColumn)->text(),
                       m_columns->item(row, VisColumn)->checkState() == Qt::Checked);
    return choices;
}

bool ShowSelectVisibleColumnsDlg(DataGrid &grid)
{
    const QAbstractItemModel &model = *grid.model();
    QList<TFrmVisibleColumns::Column> columns;
    for (int column = 0; column < model.columnCount(); ++column)
        if (grid.isColumnOffered(column))
            columns.append({model.headerData(column, Qt::Horizontal).toString(), !grid.isColumnHidden(column)});
    TFrmVisibleColumns dialog(columns, grid.window());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QHash<QString, bool> choices = dialog.choices();
    for (int column = 0; column < model.columnCount(); ++column) {
        const auto choice = choices.constFind(model.headerData(column, Qt::Horizontal).toString());
        if (choice != choices.cend() && *choice == grid.isColumnHidden(column) && grid.isColumnOffered(column))
            grid.setFieldVisible(column, *choice);
    }
    return true;
}
