/*
 * Asks for a target table name and, when the caller wants them, for key columns ticked in a
 * searchable list. MT_VisColumns ties the parts together: VisibleKeyFields fills it, applySearch
 * filters it and btnOKClick reads the ticked rows back. The answers are left in TableName and
 * KeyFields for the caller. Until VisibleKeyFields is called the key list shows but holds no rows,
 * so that call belongs before the dialog is shown.
 */
#include "tools/dbfviewer/TFrmExportToTable.h"

#include "core/errors/ExceptionPolicy.h"
#include "core/messages/Messages.h"
#include "platform/grid/DataGrid.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int ExportToTableHeightWithoutKeys = 130;
// Written by VisibleKeyFields for a ticked row and compared in btnOKClick, so it must stay equal
// to what the check-box column stores for a tick.
const QString KeyChecked = QStringLiteral("Y");

} // namespace

TFrmExportToTable::TFrmExportToTable(QWidget *parent)
    : QDialog(parent)
    , ETableName(new QLineEdit(this))
    , LabelSelectKeyColumns(new QLabel(QStringLiteral("Please select key fields:"), this))
    , ESearch(new QLineEdit(this))
    , DBGridEhVisColumns(new DataGrid(this))
    , btnOK(new QPushButton(QStringLiteral("OK"), this))
    , btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Export To Table"));
    setObjectName(QStringLiteral("FrmExportToTable"));
    ETableName->setObjectName(QStringLiteral("ETableName"));
    ESearch->setObjectName(QStringLiteral("ESearch"));
    ESearch->setPlaceholderText(QStringLiteral("Search"));
    DBGridEhVisColumns->setObjectName(QStringLiteral("DBGridEhVisColumns"));
    // The order of the two fields matters: column 0 is the check box, and the filter and
    // btnOKClick read the name by index 1.
    MT_VisColumns.addField({QStringLiteral("Vis"), FieldKind::String, 1, false});
    MT_VisColumns.addField({QStringLiteral("Name"), FieldKind::String, 200, false});
    MT_VisColumns.open();
    DBGridEhVisColumns->setDataSet(&MT_VisColumns);
    DBGridEhVisColumns->setCheckBoxColumn(0, CheckBoxValues::yN());
    DBGridEhVisColumns->setColumnReadOnly(1, true);
    DBGridEhVisColumns->horizontalHeader()->hide();
    DBGridEhVisColumns->verticalHeader()->hide();
    DBGridEhVisColumns->setColumnWidth(0, 30);
    DBGridEhVisColumns->setColumnWidth(1, 200);
    DBGridEhVisColumns->horizontalHeader()->setStretchLastSection(true);
    connect(ESearch, &QLineEdit::textChanged, this, &TFrmExportToTable::applySearch);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Table Name"), ETableName);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    // The buttons are wired directly and the button box's own accepted signal is left unconnected,
    // so a click closes the dialog only through btnOKClick.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        runGuarded([this] {
            btnOKClick();
            return true;
        });
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LabelSelectKeyColumns);
    layout->addWidget(ESearch);
    layout->addWidget(DBGridEhVisColumns, 1);
    layout->addWidget(buttons);
    resize(330, 420);
}

void TFrmExportToTable::applySearch()
{
    const QString text = ESearch->text().trimmed();
    if (text.isEmpty()) {
        MT_VisColumns.setFilter({});
        return;
    }
    // The text is captured by value because the filter outlives this call. Typing "id" keeps
    // ORDER_ID, since the match is anywhere in the name and ignores case.
    MT_VisColumns.setFilter([text](const RecordRef &row) { return row.value(1).toString().contains(text, Qt::CaseInsensitive); });
}

void TFrmExportToTable::VisibleKeyFields(bool AValue, const DataGrid *ADBGrid)
{
    LabelSelectKeyColumns->setVisible(AValue);
    ESearch->setVisible(AValue);
    DBGridEhVisColumns->setVisible(AValue);
    // Without keys the grid argument is not touched, so it may be null.
    if (!AValue) {
        setFixedHeight(ExportToTableHeightWithoutKeys);
        return;
    }
    // setFixedHeight pins both the minimum and the maximum, so both are released here in case an
    // earlier call hid the list.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    ESearch->clear();
    MT_VisColumns.close();
    MT_VisColumns.setIndexFieldNames({});
    MT_VisColumns.open();
    // A null grid, or one without a data set, gives an empty list: the loop condition tests the
    // pointer before each use.
    const DataSet *columns = ADBGrid ? ADBGrid->dataSet() : nullptr;
    for (int column = 0; columns && column < columns->fieldCount(); ++column) {
        if (!ADBGrid->isColumnOffered(column))
            continue;
        // A hidden column is still listed but starts unticked. The name stored is the header text,
        // and that text is what ends up in KeyFields.
        MT_VisColumns.appendRow({ADBGrid->isColumnHidden(column) ? QStringLiteral("N") : KeyChecked,
                                 ADBGrid->model()->headerData(column, Qt::Horizontal).toString()});
    }
    MT_VisColumns.setIndexFieldNames(QStringLiteral("Name"));
    MT_VisColumns.first();
}

void TFrmExportToTable::btnOKClick()
{
    TableName = ETableName->text().trimmed();
    if (TableName.isEmpty()) {
        ETableName->setFocus();
        ShowError(QStringLiteral("Table name is empty"));
    }
    // Each click starts over, so keys gathered by an earlier click are not added twice.
    KeyFields.clear();
    // isHidden reports only an explicit hide of the list itself, whereas isVisible would also
    // depend on the dialog being on screen.
    if (!DBGridEhVisColumns->isHidden()) {
        MT_VisColumns.checkBrowseMode();
        // Rows the search hides still count: the search is cleared before the keys are read.
        ESearch->clear();
        // Clearing the box signals applySearch only if it held text; this lifts the filter in
        // either case.
        MT_VisColumns.setFilter({});
        const int current = MT_VisColumns.recNo();
        for (int row = 0; row < MT_VisColumns.recordCount(); ++row)
            if (MT_VisColumns.valueAt(row, 0).toString() == KeyChecked)
                KeyFields.append(MT_VisColumns.valueAt(row, 1).toString());
        if (current > 0)
            MT_VisColumns.setRecNo(current);
        if (KeyFields.isEmpty())
            ShowError(QStringLiteral("Please select key fields"));
    }
    accept();
}
