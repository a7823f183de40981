#include "plsql/testwindow/TFrmSettingsTypeVariable.h"

#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/services/CodeAssistServices.h"
#include "core/sqltext/DdlText.h"
#include "platform/oracle/query/OracleQuery.h"
#include "plsql/testwindow/WatchList.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QStringList kVariableTypes{QStringLiteral("Collection"), QStringLiteral("RowType"), QStringLiteral("Type")};

QLineEdit *digitsEdit()
{
    auto *edit = new QLineEdit;
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaximumWidth(60);
    return edit;
}

bool isColumnsKind(TObjectTypeWj type)
{
    return type == wjTable || type == wjIndOrgTable || type == wjPartitionedTable || type == wjPartitionedIndOrgTable
           || type == wjView || type == wjMaterialized_View;
}

} // namespace

TFrmSettingsTypeVariable::TFrmSettingsTypeVariable(WatchList &watches, int row, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_watches(watches)
    , m_row(row)
{
    setObjectName(QStringLiteral("TFrmSettingsTypeVariable"));
    setWindowTitle(QStringLiteral("Settings Type Variable"));
    resize(429, 381);

    EVariableName = new QLineEdit(watches.rows()[size_t(row)].VarName);
    EVariableName->setReadOnly(true);
    CBType = new QComboBox;
    CBType->setObjectName(QStringLiteral("CBType"));
    CBType->addItems(kVariableTypes);
    CBType->setCurrentIndex(-1);
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Variable"), EVariableName);
    top->addRow(QStringLiteral("Type"), CBType);

    PanelCollection = new QWidget;
    PanelCollection->setObjectName(QStringLiteral("PanelCollection"));
    CBCollectionItemsType = new QComboBox;
    CBCollectionItemsType->setObjectName(QStringLiteral("CBCollectionItemsType"));
    CBCollectionItemsType->addItems({QStringLiteral("All"), QStringLiteral("First n"), QStringLiteral("Last n"), QStringLiteral("Between"),
                                     QStringLiteral("Min..Max")});
    CBCollectionItemsType->setCurrentIndex(ctMinMax);
    ECollectionN = digitsEdit();
    LabelBetween = new QLabel(QStringLiteral("--"));
    ECollectionM = digitsEdit();
    ChBoxCollectionCount = new QCheckBox(QStringLiteral("Count"));
    ChBoxCollectionCount->setObjectName(QStringLiteral("ChBoxCollectionCount"));
    ChBoxCollectionCount->setChecked(true);
    ChBoxCollectionShowOnlyExistingItems = new QCheckBox(QStringLiteral("Show only existing items"));
    ChBoxCollectionShowOnlyExistingItems->setObjectName(QStringLiteral("ChBoxCollectionShowOnlyExistingItems"));
    ChBoxCollectionShowOnlyExistingItems->setChecked(true);
    auto *items = new QHBoxLayout;
    items->addWidget(new QLabel(QStringLiteral("Items")));
    items->addWidget(CBCollectionItemsType);
    items->addWidget(ECollectionN);
    items->addWidget(LabelBetween);
    items->addWidget(ECollectionM);
    items->addStretch();
    auto *collection = new QVBoxLayout(PanelCollection);
    collection->addLayout(items);
    collection->addWidget(ChBoxCollectionCount);
    collection->addWidget(ChBoxCollectionShowOnlyExistingItems);
    collection->addStretch();

    PanelVarType = new QWidget;
    PanelVarType->setObjectName(QStringLiteral("PanelVarType"));
    EDataType = new QLineEdit;
    EDataType->setObjectName(QStringLiteral("EDataType"));
    LabelLinkRefreshFields = new QLabel(QStringLiteral("<a href=\"refresh\">Refresh fields</a>"));
    LabelLinkRefreshFields->setObjectName(QStringLiteral("LabelLinkRefreshFields"));
    ChBoxAllFields = new QCheckBox(QStringLiteral("All fileds"));
    ChBoxAllFields->setObjectName(QStringLiteral("ChBoxAllFields"));
    ChBoxAllFields->setChecked(true);
    DBGridFields = new QTableWidget(0, 4);
    DBGridFields->setObjectName(QStringLiteral("DBGridFields"));
    DBGridFields->setHorizontalHeaderLabels({QString(), QStringLiteral("Field Name"), QStringLiteral("DataType"), QStringLiteral("Comment")});
    DBGridFields->verticalHeader()->setVisible(false);
    DBGridFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridFields->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (const auto &[column, width] : {std::pair{0, 30}, {1, 150}, {2, 120}, {3, 100}})
        DBGridFields->setColumnWidth(column, width);
    auto *dataType = new QHBoxLayout;
    dataType->addWidget(new QLabel(QStringLiteral("Data type")));
    dataType->addWidget(EDataType);
    dataType->addWidget(LabelLinkRefreshFields);
    auto *fields = new QVBoxLayout(PanelVarType);
    fields->addLayout(dataType);
    fields->addWidget(ChBoxAllFields);
    fields->addWidget(DBGridFields);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PanelCollection);
    layout->addWidget(PanelVarType);
    layout->addStretch();
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(CBType, &QComboBox::currentIndexChanged, this, &TFrmSettingsTypeVariable::showPanels);
    connect(CBCollectionItemsType, &QComboBox::currentIndexChanged, this, &TFrmSettingsTypeVariable::showPanels);
    connect(LabelLinkRefreshFields, &QLabel::linkActivated, this, &TFrmSettingsTypeVariable::refreshFields);
    connect(ChBoxAllFields, &QCheckBox::clicked, this, [this](bool checked) {
        for (int field = 0; field < DBGridFields->rowCount(); ++field)
            DBGridFields->item(field, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    });
    showPanels();
}

void TFrmSettingsTypeVariable::showPanels()
{
    const QString type = CBType->currentText();
    PanelCollection->setVisible(type == u"Collection");
    PanelVarType->setVisible(type == u"RowType" || type == u"Type");
    const int items = CBCollectionItemsType->currentIndex();
    ECollectionN->setVisible(items == ctFirst || items == ctLast || items == ctBetween);
    LabelBetween->setVisible(items == ctBetween);
    ECollectionM->setVisible(items == ctBetween);
}

void TFrmSettingsTypeVariable::addField(const ExtVarField &field)
{
    const int row = DBGridFields->rowCount();
    DBGridFields->insertRow(row);
    auto *checked = new QTableWidgetItem;
    // The field choice is the one thing a user changes in the grid.
    checked->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    checked->setCheckState(field.checked ? Qt::Checked : Qt::Unchecked);
    DBGridFields->setItem(row, 0, checked);
    DBGridFields->setItem(row, 1, new QTableWidgetItem(field.name));
    DBGridFields->setItem(row, 2, new QTableWidgetItem(field.dataType));
    DBGridFields->setItem(row, 3, new QTableWidgetItem(field.comment));
}

void TFrmSettingsTypeVariable::load(TTWVariableType vt, const QString &dataType)
{
    EDataType->setText(dataType);
    const QString text = m_watches.rows()[size_t(m_row)].ExtVarSettings;
    if (text.isEmpty()) {
        const int preselected = vt == vtCollection ? 0 : vt == vtRowType ? 1 : vt == vtType ? 2 : -1;
        CBType->setCurrentIndex(preselected);
        showPanels();
        return;
    }
    const ExtVarSettings loaded = ExtVarSettings::fromText(text);
    CBType->setCurrentIndex(int(kVariableTypes.indexOf(loaded.type)));
    CBCollectionItemsType->setCurrentIndex(loaded.itemsType >= ctAll && loaded.itemsType <= ctMinMax ? loaded.itemsType : ctMinMax);
    ECollectionN->setText(loaded.n);
    ECollectionM->setText(loaded.m);
    ChBoxCollectionCount->setChecked(loaded.count);
    ChBoxCollectionShowOnlyExistingItems->setChecked(loaded.showOnlyExistingItems);
    ChBoxAllFields->setChecked(loaded.allFields);
    if (!loaded.dataType.isEmpty())
        EDataType->setText(loaded.dataType);
    for (const ExtVarField &field : loaded.fields)
        addField(field);
    if (DBGridFields->rowCount() > 0)
        DBGridFields->setCurrentCell(0, 1);
    showPanels();
}

void TFrmSettingsTypeVariable::refreshFields()
{
    const QString dataType = EDataType->text();
    if (dataType.trimmed().isEmpty())
        ShowError(QStringLiteral("Data type is empty"));
    DBGridFields->setRowCount(0);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    const ResolvedObject object = CodeAssist::get().GetObjectTypeFromInputWord(dataType.trimmed(), dataType.trimmed(), 1, false, nullptr);
    OracleQuery query(&DM->OraSessionMain);
    // ALL_TYPE_ATTRS has no CHAR_LENGTH: a column the query lacks reads as empty.
    const auto text = [&query](const char *name) {
        const Field *field = query.findField(QString::fromLatin1(name));
        return field ? query.value(field->index()).toString() : QString();
    };
    const bool columns = isColumnsKind(object.type);
    if (columns) {
        query.setSql(DM->TS.GetText(QStringLiteral("GetColumnsForAutoSubstitution")));
    } else if (object.type == wjType || object.type == wjType_Header || object.type == wjVarSimpleVariable) {
        query.setSql(QStringLiteral("select * from sys.all_type_attrs where owner=:o and type_name=:n order by attr_name"));
    } else {
        ShowError(QStringLiteral("Data type of object is unknown"));
    }
    SetQueryParams(query.command(), {QStringLiteral("o"), QStringLiteral("n")}, {object.owner, object.name});
    query.open();
    bool commented = false;
    for (query.first(); !query.eof(); query.next()) {
        ExtVarField field;
        if (columns) {
            field.name = AnsiLowerCaseForObjName(text("COLUMN_NAME"));
            field.dataType = ColumnTypeLabel(text).toLower();
            field.comment = text("COMMENTS");
        } else {
            field.name = AnsiLowerCaseForObjName(text("ATTR_NAME"));
            field.dataType = AttributeTypeLabel(text).toLower();
        }
        commented = commented || !field.comment.isEmpty();
        addField(field);
    }
    if (DBGridFields->rowCount() > 0)
        DBGridFields->setCurrentCell(0, 1);
    DBGridFields->setColumnHidden(3, !commented);
}

ExtVarSettings TFrmSettingsTypeVariable::settings() const
{
    ExtVarSettings settings;
    settings.type = CBType->currentText();
    settings.itemsType = CBCollectionItemsType->currentIndex();
    settings.n = ECollectionN->text();
    settings.m = ECollectionM->text();
    settings.count = ChBoxCollectionCount->isChecked();
    settings.showOnlyExistingItems = ChBoxCollectionShowOnlyExistingItems->isChecked();
    settings.dataType = EDataType->text();
    settings.allFields = ChBoxAllFields->isChecked();
    for (int row = 0; row < DBGridFields->rowCount(); ++row)
        settings.fields.push_back({DBGridFields->item(row, 0)->checkState() == Qt::Checked, DBGridFields->item(row, 1)->text(),
                                   DBGridFields->item(row, 2)->text(), DBGridFields->item(row, 3)->text()});
    return settings;
}

void TFrmSettingsTypeVariable::accept()
{
    if (CBType->currentIndex() < 0) {
        CBType->setFocus();
        ShowError(QStringLiteral("Please select type of variable"));
    }
    const ExtVarSettings chosen = settings();
    TestWatchRow &row = m_watches.rows()[size_t(m_row)];
    row.ExtVarSettings = chosen.toText();
    const QString id = row.ID;
    const QString name = row.VarName.trimmed();
    std::erase_if(m_watches.rows(), [&id](const TestWatchRow &candidate) { return candidate.Parent_ID == id; });
    if (chosen.type == u"RowType" || chosen.type == u"Type") {
        for (const ExtVarField &field : chosen.fields)
            if (field.checked)
                m_watches.append(name + u'.' + field.name, id);
    }
    QDialog::accept();
}

bool ShowFrmSettingsTypeVariable(WatchList &watches, int row, TTWVariableType vt, const QString &dataType, QWidget *parent)
{
    TFrmSettingsTypeVariable dialog(watches, row, parent);
    dialog.load(vt, dataType);
    return dialog.exec() == QDialog::Accepted;
}
