/*
 * Shows a list of variants in a one-column, read-only table and reports which one is current. Each
 * item carries its own number, which selectedId reads back after the dialog is accepted. Accepting
 * changes nothing by itself, so the caller has to check the dialog's result before using the
 * number.
 */
#include "objects/operations/TFrmSelectOverloadingFunctions.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kMinimumColumnWidth = 250;

} // namespace

TFrmSelectOverloadingFunctions::TFrmSelectOverloadingFunctions(const QStringList &variants, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmSelectOverloadingFunctions"));
    setWindowTitle(QStringLiteral("Select Overloading"));
    DBGridSelectOverloading = new QTableWidget(int(variants.size()), 1, this);
    DBGridSelectOverloading->setObjectName(QStringLiteral("DBGridSelectOverloading"));
    DBGridSelectOverloading->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridSelectOverloading->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridSelectOverloading->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridSelectOverloading->horizontalHeader()->hide();
    DBGridSelectOverloading->verticalHeader()->hide();
    DBGridSelectOverloading->horizontalHeader()->setMinimumSectionSize(kMinimumColumnWidth);
    DBGridSelectOverloading->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < variants.size(); ++row) {
        auto *item = new QTableWidgetItem(variants[row]);
        // Numbers start at 1, so row 0 carries 1, and 0 stays free for selectedId to mean that no
        // row is current.
        item->setData(Qt::UserRole, row + 1);
        DBGridSelectOverloading->setItem(row, 0, item);
    }
    DBGridSelectOverloading->resizeColumnsToContents();
    if (!variants.isEmpty())
        DBGridSelectOverloading->setCurrentCell(0, 0);
    connect(DBGridSelectOverloading, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGridSelectOverloading);
    // The 24 pixels are added to the fitted column: a column 300 wide gives a dialog 324 wide.
    resize(std::max(kMinimumColumnWidth, DBGridSelectOverloading->columnWidth(0) + 24), 200);
}

int TFrmSelectOverloadingFunctions::selectedId() const
{
    const QTableWidgetItem *item = DBGridSelectOverloading->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void TFrmSelectOverloadingFunctions::keyPressEvent(QKeyEvent *event)
{
    // The dialog has no button for QDialog to press on Enter, so the key accepts here; other keys
    // go to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
