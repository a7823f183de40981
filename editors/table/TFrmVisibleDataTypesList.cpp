/*
 * Shows the data types in a check box grid where they can be ticked, reordered, added and deleted.
 * The grid works directly on the memory table inside the form's store, so there is no separate
 * copy of the edits: OK saves the store, Cancel reloads it. The form registers itself as the
 * current instance when built, and other code asks for the type list through the free function at
 * the end, which reads that instance's store or falls back to the built-in list.
 */
#include "editors/table/TFrmVisibleDataTypesList.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "platform/data/Field.h"
#include "platform/grid/DataGrid.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Does not own the form; QPointer turns null by itself when the form is destroyed, so the
// accessors below never see a dangling pointer.
QPointer<TFrmVisibleDataTypesList> g_visibleDataTypesForm;

} // namespace

TFrmVisibleDataTypesList::TFrmVisibleDataTypesList(const QString &fileName, QWidget *parent)
    : TBaseForm(parent)
    , m_store(fileName)
{
    setObjectName(QStringLiteral("FrmVisibleDataTypesList"));
    setWindowTitle(QStringLiteral("Visible data types list"));
    MemTable &types = m_store.MT_ColumnTypes;
    types.fieldByName(QStringLiteral("CH")).setDisplayLabel(QStringLiteral("Visible"));
    types.fieldByName(QStringLiteral("NAME")).setDisplayLabel(QStringLiteral("Data types"));
    types.fieldByName(QStringLiteral("ID")).setVisible(false);
    types.fieldByName(QStringLiteral("NPP")).setVisible(false);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&types);
    // The field stores its state as the texts "true" and "false", which the grid draws as a check
    // box.
    DBGridEh1->setCheckBoxColumn(types.fieldByName(QStringLiteral("CH")).index(),
                                 {QStringLiteral("true"), QStringLiteral("false")});
    // The list's order is the result: a title click must not sort it another way.
    for (int field = 0; field < types.fieldCount(); ++field)
        DBGridEh1->setColumnSortable(field, false);

    auto *tools = new QToolBar(this);
    tools->setOrientation(Qt::Vertical);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Without a hint the button text doubles as the tooltip: "Up" shows "Up", while "Post Record"
    // shows "Post record".
    const auto add = [this, tools](const char *name, const QString &text, const QString &hint = {}) {
        QAction *action = tools->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint.isEmpty() ? text : hint);
        return action;
    };
    connect(add("tbUp", QStringLiteral("Up")), &QAction::triggered, &m_store, &VisibleDataTypes::moveUp);
    connect(add("tbDown", QStringLiteral("Down")), &QAction::triggered, &m_store, &VisibleDataTypes::moveDown);
    connect(add("tbAdd", QStringLiteral("Add")), &QAction::triggered, this, [this] {
        m_store.addRow();
        DBGridEh1->setFocus();
    });
    connect(add("tbDel", QStringLiteral("Del")), &QAction::triggered, this, &TFrmVisibleDataTypesList::deleteCurrent);
    tbPostRecord = add("tbPostRecord", QStringLiteral("Post Record"), QStringLiteral("Post record"));
    tbCancelRecord = add("tbCancelRecord", QStringLiteral("Cancel Record"), QStringLiteral("Cancel change record"));
    connect(tbPostRecord, &QAction::triggered, &types, &DataSet::post);
    connect(tbCancelRecord, &QAction::triggered, &types, &DataSet::cancel);
    connect(&types, &DataSet::stateChanged, this, &TFrmVisibleDataTypesList::updateRecordButtons);
    // The signal reports later changes only, so the initial state is set by hand; both actions
    // must exist by now, as the slot dereferences them.
    updateRecordButtons();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    // QDialog's accept and reject are virtual, so these connections reach the overrides below,
    // which save or reload first.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *body = new QHBoxLayout;
    body->addWidget(DBGridEh1, 1);
    body->addWidget(tools);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    resize(360, 480);
    g_visibleDataTypesForm = this;
}

void TFrmVisibleDataTypesList::deleteCurrent()
{
    MemTable &types = m_store.MT_ColumnTypes;
    // The empty check comes first, so no question is asked when there is nothing to delete.
    if (types.isEmpty() || !UserQ(QStringLiteral("Do you really want to delete selected record(s)?")))
        return;
    types.deleteRecord();
}

void TFrmVisibleDataTypesList::updateRecordButtons()
{
    const bool editing = m_store.MT_ColumnTypes.isEditing();
    tbPostRecord->setEnabled(editing);
    tbCancelRecord->setEnabled(editing);
}

void TFrmVisibleDataTypesList::accept()
{
    try {
        // Saving precedes closing, so a failure can still keep the dialog open.
        m_store.save();
    } catch (const Error &error) {
        // The list stays as edited, for another try.
        ShowErrorMsg(error.message());
        return;
    }
    TBaseForm::accept();
}

void TFrmVisibleDataTypesList::reject()
{
    // The store lives as long as the form and feeds VisibleTableDataTypes, so cancelled edits must
    // not remain in it.
    m_store.LoadTableDataTypesFromIni();
    TBaseForm::reject();
}

TFrmVisibleDataTypesList *FrmVisibleDataTypesList()
{
    return g_visibleDataTypesForm;
}

QStringList VisibleTableDataTypes()
{
    // A form that is closed but not destroyed still supplies the list.
    if (TFrmVisibleDataTypesList *form = FrmVisibleDataTypesList())
        return form->store().LoadTableDataTypes();
    return BuiltInVisibleDataTypes();
}
