#include "tools/export/TFrmFieldsSelection.h"

#include "core/data/TOraDataSetHelper.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"
#include "core/sqltext/DdlText.h"
#include "core/sqltext/TextSearch.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/query/OracleQuery.h"
#include "shell/datamodules/TDM.h"
#include "tools/dbascripts/CheckBoxColumnDelegate.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kTableColumnsSql = QStringLiteral(
    "select c.column_name, c.data_type, c.data_precision, c.data_scale, c.data_length,\n"
    "       c.char_col_decl_length, c.char_used, c.char_length, m.comments\n"
    "  from sys.all_tab_columns c\n"
    "  left join sys.all_col_comments m\n"
    "    on m.owner = c.owner and m.table_name = c.table_name and m.column_name = c.column_name\n"
    " where c.owner = :o and c.table_name = :n\n"
    " order by c.column_id");

const QString kAllFieldsChoice = QStringLiteral("*");

QString columnsQueryText(const OracleQuery &query, int row, const char *column)
{
    const QVariant value = query.valueAt(row, query.fieldByName(QString::fromLatin1(column)).index());
    return value.isNull() ? QString() : value.toString();
}

} // namespace

bool FieldInSelection(const QString &fieldName, const QString &fields)
{
    return FindText(fields, fieldName, false, true, 1) > 0;
}

TFrmFieldsSelection::TFrmFieldsSelection(QWidget *parent)
    : TBaseForm(parent)
    , RBAllFields(new QRadioButton(QStringLiteral("All Fields"), this))
    , RBSelectedFields(new QRadioButton(QStringLiteral("Selected Fields"), this))
    , DBGridFieldsSelection(new DataGrid(this))
{
    setObjectName(QStringLiteral("FrmFieldsSelection"));
    setWindowTitle(QStringLiteral("Fields Selection"));
    resize(560, 420);
    RBAllFields->setObjectName(QStringLiteral("RBAllFields"));
    RBSelectedFields->setObjectName(QStringLiteral("RBSelectedFields"));
    RBSelectedFields->setChecked(true);

    MT_Fields.addField({QStringLiteral("Ch"), FieldKind::Boolean});
    MT_Fields.addField({QStringLiteral("FieldName"), FieldKind::String, 30});
    MT_Fields.addField({QStringLiteral("Datatype"), FieldKind::String, 100});
    MT_Fields.addField({QStringLiteral("Comment"), FieldKind::String, 4000});
    MT_Fields.fieldByName(QStringLiteral("Ch")).setDisplayLabel(QStringLiteral(" "));
    MT_Fields.fieldByName(QStringLiteral("FieldName")).setDisplayLabel(QStringLiteral("Field Name"));
    for (const char *name : {"FieldName", "Datatype", "Comment"})
        MT_Fields.fieldByName(QString::fromLatin1(name)).setReadOnly(true);
    MT_Fields.open();

    DBGridFieldsSelection->setObjectName(QStringLiteral("DBGridFieldsSelection"));
    DBGridFieldsSelection->setDataSet(&MT_Fields);
    DBGridFieldsSelection->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridFieldsSelection->setItemDelegateForColumn(0, new CheckBoxColumnDelegate(DBGridFieldsSelection));
    DBGridFieldsSelection->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGridFieldsSelection->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto *radios = new QWidget(this);
    auto *radioRow = new QHBoxLayout(radios);
    radioRow->addWidget(RBAllFields);
    radioRow->addWidget(RBSelectedFields);
    radioRow->addStretch(1);
    connect(RBAllFields, &QRadioButton::toggled, this, &TFrmFieldsSelection::enableGrid);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmFieldsSelection::acceptChoice);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(radios);
    layout->addWidget(DBGridFieldsSelection, 1);
    layout->addWidget(buttons);
    enableGrid();
}

void TFrmFieldsSelection::enableGrid()
{
    DBGridFieldsSelection->setEnabled(RBSelectedFields->isChecked());
}

void TFrmFieldsSelection::load(const QString &fields, const QString &owner, const QString &table)
{
    const bool all = fields.trimmed().isEmpty() || fields.trimmed() == kAllFieldsChoice;
    (all ? RBAllFields : RBSelectedFields)->setChecked(true);
    enableGrid();
    MT_Fields.emptyTable();

    OracleQuery QFields(&DM->OraSessionMain);
    QFields.setSql(kTableColumnsSql);
    QFields.setFetchAll(true);
    QFields.paramByName(QStringLiteral("o")).value = owner;
    QFields.paramByName(QStringLiteral("n")).value = table;
    TOraDataSetHelper::OpenSafe(QFields);
    for (int row = 0; row < QFields.recordCount(); ++row) {
        const QString name = GetEngName(columnsQueryText(QFields, row, "COLUMN_NAME"));
        const QString type = GetFieldTypeLabel(
            columnsQueryText(QFields, row, "DATA_TYPE"), columnsQueryText(QFields, row, "DATA_PRECISION"),
            columnsQueryText(QFields, row, "DATA_SCALE"), columnsQueryText(QFields, row, "CHAR_COL_DECL_LENGTH"),
            columnsQueryText(QFields, row, "DATA_LENGTH"), columnsQueryText(QFields, row, "CHAR_USED"),
            columnsQueryText(QFields, row, "CHAR_LENGTH"));
        MT_Fields.appendRow({all || FieldInSelection(name, fields), name, type, columnsQueryText(QFields, row, "COMMENTS")});
    }
    if (!MT_Fields.isEmpty())
        DBGridFieldsSelection->setCurrentIndex(DBGridFieldsSelection->model()->index(0, 1));
}

QString TFrmFieldsSelection::chosenFields() const
{
    if (RBAllFields->isChecked())
        return kAllFieldsChoice;
    const int checked = MT_Fields.fieldByName(QStringLiteral("Ch")).index();
    const int name = MT_Fields.fieldByName(QStringLiteral("FieldName")).index();
    // Every field in the table's order, whatever the grid's filter or sort shows.
    QStringList chosen;
    for (int row = 0; row < MT_Fields.storedRowCount(); ++row) {
        if (MT_Fields.storedValueAt(row, checked).toBool())
            chosen.append(MT_Fields.storedValueAt(row, name).toString());
    }
    return chosen.join(QStringLiteral(", "));
}

void TFrmFieldsSelection::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    LoadGridPreferences(*DBGridFieldsSelection, Preferences());
}

void TFrmFieldsSelection::acceptChoice()
{
    MT_Fields.checkBrowseMode();
    // An empty column list would make the export's statement "select  from" the server refuses.
    if (chosenFields().isEmpty()) {
        ShowWarningMsg(QStringLiteral("Please choose at least one field."));
        return;
    }
    accept();
}

bool ShowFrmFieldsSelection(QString &AFields, const QString &ATableOwner, const QString &ATableName)
{
    TFrmFieldsSelection dialog(QApplication::activeWindow());
    dialog.load(AFields, ATableOwner, ATableName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.MT_Fields.checkBrowseMode();
    AFields = dialog.chosenFields();
    return true;
}
