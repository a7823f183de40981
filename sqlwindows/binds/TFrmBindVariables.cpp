#include "sqlwindows/binds/TFrmBindVariables.h"

#include "core/data/TMemTableEhHelper.h"
#include "core/messages/Messages.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/sql/SqlCommand.h"
#include "sqlwindows/binds/BindGridDelegates.h"

#include <QPushButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

int valueColumn(const DataSet &table)
{
    return table.fieldByName(QStringLiteral("Value")).index();
}

// A finished cell edit is posted at once, so that the next Enter presses OK.
void postEditsOnClose(QAbstractItemDelegate &delegate, MemTable &table)
{
    QObject::connect(&delegate, &QAbstractItemDelegate::closeEditor, &table,
                     [&table] { TMemTableEhHelper::PostIfEdit(table); });
}

} // namespace

TFrmBindVariables::TFrmBindVariables(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBindVariables"));
    setWindowTitle(QStringLiteral("Bind params"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(280, 240);
    resize(480, 360);

    GBParameters = new QGroupBox(QStringLiteral("Parameters"), this);
    GBMacros = new QGroupBox(QStringLiteral("Macroses"), this);
    DBGridParameters = createGrid(m_values.MT_Parameters, StatementBindValues::mvParameter, *GBParameters);
    DBGridParameters->setObjectName(QStringLiteral("DBGridParameters"));
    auto *dataTypes = new BindDataTypeDelegate(this);
    DBGridParameters->setItemDelegateForColumn(m_values.MT_Parameters.fieldByName(QStringLiteral("DataType")).index(),
                                               dataTypes);
    postEditsOnClose(*dataTypes, m_values.MT_Parameters);
    DBGridMacros = createGrid(m_values.MT_Macros, StatementBindValues::mvMacro, *GBMacros);
    DBGridMacros->setObjectName(QStringLiteral("DBGridMacros"));

    SplitterParamMacros = new QSplitter(Qt::Vertical, this);
    SplitterParamMacros->setObjectName(QStringLiteral("SplitterParamMacros"));
    SplitterParamMacros->setChildrenCollapsible(false);
    SplitterParamMacros->addWidget(GBParameters);
    SplitterParamMacros->addWidget(GBMacros);

    auto *buttons = new QHBoxLayout;
    auto *clearAll = new QPushButton(QStringLiteral("Clear all"), this);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton *button : {clearAll, ok, cancel})
        button->setAutoDefault(false);
    connect(clearAll, &QPushButton::clicked, this, &TFrmBindVariables::ClearAllClick);
    connect(ok, &QPushButton::clicked, this, &TFrmBindVariables::OKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(clearAll);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SplitterParamMacros, 1);
    layout->addLayout(buttons);
}

TFrmBindVariables::~TFrmBindVariables() = default;

DataGrid *TFrmBindVariables::createGrid(MemTable &table, StatementBindValues::MemVariableType type, QGroupBox &group)
{
    auto *grid = new DataGrid(&group);
    grid->setDataSet(&table);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < table.fieldCount(); ++column)
        grid->setColumnSortable(column, false);
    auto *values = new PickListDelegate(
        [this, &table, type](int row) { return m_values.rememberedValues(type, table.valueAt(row, 0).toString()); }, this);
    grid->setItemDelegateForColumn(valueColumn(table), values);
    postEditsOnClose(*values, table);
    grid->installEventFilter(this);
    auto *layout = new QVBoxLayout(&group);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid);
    return grid;
}

int TFrmBindVariables::BindVariables(SqlCommand &command)
{
    if (!Prepare(command))
        return mrOk;
    if (exec() != QDialog::Accepted)
        return mrCancel;
    m_values.bindTo(command);
    return mrOk;
}

bool TFrmBindVariables::Prepare(const SqlCommand &command)
{
    if (!m_values.fill(command))
        return false;
    LoadPreferences();
    const bool parameters = !m_values.MT_Parameters.isEmpty();
    const bool macros = !m_values.MT_Macros.isEmpty();
    GBParameters->setVisible(parameters);
    GBMacros->setVisible(macros);
    if (parameters && macros) {
        const int half = SplitterParamMacros->height() / 2;
        SplitterParamMacros->setSizes({half, half});
    }
    DBGridParameters->setCurrentIndex(DBGridParameters->model()->index(0, valueColumn(m_values.MT_Parameters)));
    DBGridMacros->setCurrentIndex(DBGridMacros->model()->index(0, valueColumn(m_values.MT_Macros)));
    return true;
}

void TFrmBindVariables::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (GBParameters->isVisible() && GBMacros->isVisible()) {
        const int half = SplitterParamMacros->height() / 2;
        SplitterParamMacros->setSizes({half, half});
    }
    focusValueColumn();
}

void TFrmBindVariables::focusValueColumn()
{
    DataGrid *grid = GBParameters->isVisibleTo(this) ? DBGridParameters : DBGridMacros;
    grid->setFocus();
}

bool TFrmBindVariables::OKClick()
{
    if (const std::optional<BindCheckFailure> failure = m_values.check()) {
        DBGridParameters->setCurrentIndex(
            DBGridParameters->model()->index(failure->recNo - 1, valueColumn(m_values.MT_Parameters)));
        ShowErrorMsg(failure->message);
        return false;
    }
    accept();
    return true;
}

void TFrmBindVariables::ClearAllClick()
{
    m_values.clearAll();
    DBGridParameters->setCurrentIndex(DBGridParameters->model()->index(0, valueColumn(m_values.MT_Parameters)));
    DBGridMacros->setCurrentIndex(DBGridMacros->model()->index(0, valueColumn(m_values.MT_Macros)));
}

void TFrmBindVariables::LoadPreferences()
{
    const SettingsStore &settings = Preferences();
    LoadGridPreferences(*DBGridParameters, settings);
    LoadGridPreferences(*DBGridMacros, settings);
}

bool TFrmBindVariables::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == DBGridParameters || watched == DBGridMacros) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DataSet &table = *static_cast<DataGrid *>(watched)->dataSet();
            if (table.isEditing())
                table.post();
            else
                OKClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
