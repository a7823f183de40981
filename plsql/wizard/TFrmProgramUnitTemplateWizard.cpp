#include "plsql/wizard/TFrmProgramUnitTemplateWizard.h"

#include "core/system/Environment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kParametersPrompt = QStringLiteral("ParamName in type, ParamName in type, ...");

} // namespace

TFrmProgramUnitTemplateWizard::TFrmProgramUnitTemplateWizard(TObjectTypeWj kind, const QStringList &tables,
                                                             int identifierLimit, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_identifierLimit(identifierLimit)
{
    setObjectName(QStringLiteral("FrmProgramUnitTemplateWizard"));
    setWindowTitle(QStringLiteral("Program Unit Template Wizard"));
    auto *layout = new QVBoxLayout(this);

    QGroupBox *function = addBox(QStringLiteral("Function"), QStringLiteral("GBFunction"), wjFunction);
    EFuncName = addName(*function, QStringLiteral("EFuncName"));
    EFuncParams = addLine(*function, QStringLiteral("Parameters"), QStringLiteral("EFuncParams"));
    EFuncParams->setPlaceholderText(kParametersPrompt);
    CBFuncReturnType = addCombo(*function, QStringLiteral("Return type"), QStringLiteral("CBFuncReturnType"),
                                {QStringLiteral("varchar2"), QStringLiteral("integer"), QStringLiteral("number"),
                                 QStringLiteral("date"), QStringLiteral("boolean"), QStringLiteral("long"),
                                 QStringLiteral("long raw"), QStringLiteral("clob"), QStringLiteral("blob"),
                                 QStringLiteral("binary_integer"), QStringLiteral("table.column%type"),
                                 QStringLiteral("table%rowtype")},
                                true);

    QGroupBox *procedure = addBox(QStringLiteral("Procedure"), QStringLiteral("GBProcedure"), wjProcedure);
    EProcName = addName(*procedure, QStringLiteral("EProcName"));
    EProcParams = addLine(*procedure, QStringLiteral("Parameters"), QStringLiteral("EProcParams"));
    EProcParams->setPlaceholderText(kParametersPrompt);

    QGroupBox *package = addBox(QStringLiteral("Package"), QStringLiteral("GBPackage"), wjPackage);
    EPackageName = addName(*package, QStringLiteral("EPackageName"));
    EPackagePurpose = addLine(*package, QStringLiteral("Purpose"), QStringLiteral("EPackagePurpose"));

    QGroupBox *java = addBox(QStringLiteral("Java Source"), QStringLiteral("GBJavaSource"), wjJava_Source);
    EJavaSourceName = addName(*java, QStringLiteral("EJavaSourceName"));
    EJavaSourceClass = addLine(*java, QStringLiteral("Class"), QStringLiteral("EJavaSourceClass"));

    QGroupBox *trigger = addBox(QStringLiteral("Trigger"), QStringLiteral("GBTrigger"), wjTrigger);
    ETriggerName = addName(*trigger, QStringLiteral("ETriggerName"));
    CBTriggerTableView = addCombo(*trigger, QStringLiteral("Table / View"), QStringLiteral("CBTriggerTableView"), tables, true);
    CBTriggerFires = addCombo(*trigger, QStringLiteral("Fires"), QStringLiteral("CBTriggerFires"),
                              {QStringLiteral("before"), QStringLiteral("after"), QStringLiteral("instead of")}, false);
    CBTriggerFires->setCurrentIndex(-1);
    CBTriggerEvent = addCombo(*trigger, QStringLiteral("Event"), QStringLiteral("CBTriggerEvent"),
                              {QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete")}, true);
    CBForEachRow = new QCheckBox(QStringLiteral("For each row"), trigger);
    CBForEachRow->setObjectName(QStringLiteral("CBForEachRow"));
    CBForEachRow->setChecked(true);
    static_cast<QFormLayout *>(trigger->layout())->addRow(QString(), CBForEachRow);

    QGroupBox *type = addBox(QStringLiteral("Type"), QStringLiteral("GBType"), wjType);
    ETypeName = addName(*type, QStringLiteral("ETypeName"));
    ETypePurpose = addLine(*type, QStringLiteral("Purpose"), QStringLiteral("ETypePurpose"));

    for (QGroupBox *box : findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly))
        layout->addWidget(box);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("PanelButtons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QGroupBox *TFrmProgramUnitTemplateWizard::addBox(const QString &caption, const QString &objectName, TObjectTypeWj kind)
{
    auto *box = new QGroupBox(caption, this);
    box->setObjectName(objectName);
    auto *form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    box->setVisible(kind == m_kind);
    box->setMinimumWidth(360);
    return box;
}

QLineEdit *TFrmProgramUnitTemplateWizard::addLine(QGroupBox &box, const QString &label, const QString &objectName)
{
    auto *edit = new QLineEdit(&box);
    edit->setObjectName(objectName);
    static_cast<QFormLayout *>(box.layout())->addRow(label, edit);
    return edit;
}

QLineEdit *TFrmProgramUnitTemplateWizard::addName(QGroupBox &box, const QString &objectName)
{
    QLineEdit *edit = addLine(box, QStringLiteral("Name"), objectName);
    edit->setMaxLength(m_identifierLimit);
    return edit;
}

QComboBox *TFrmProgramUnitTemplateWizard::addCombo(QGroupBox &box, const QString &label, const QString &objectName,
                                                   const QStringList &items, bool editable)
{
    auto *combo = new QComboBox(&box);
    combo->setObjectName(objectName);
    combo->setEditable(editable);
    combo->addItems(items);
    if (editable)
        combo->setCurrentIndex(-1);
    static_cast<QFormLayout *>(box.layout())->addRow(label, combo);
    return combo;
}

QLineEdit &TFrmProgramUnitTemplateWizard::nameField() const
{
    switch (m_kind) {
    case wjFunction:
        return *EFuncName;
    case wjPackage:
        return *EPackageName;
    case wjJava_Source:
        return *EJavaSourceName;
    case wjTrigger:
        return *ETriggerName;
    case wjType:
        return *ETypeName;
    default:
        return *EProcName;
    }
}

void TFrmProgramUnitTemplateWizard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    nameField().setFocus();
}

UnitTemplateValues TFrmProgramUnitTemplateWizard::values() const
{
    UnitTemplateValues values;
    values.name = nameField().text();
    switch (m_kind) {
    case wjFunction:
        values.parameters = EFuncParams->text();
        values.returnType = CBFuncReturnType->currentText();
        break;
    case wjProcedure:
        values.parameters = EProcParams->text();
        break;
    case wjPackage:
        values.purpose = EPackagePurpose->text();
        break;
    case wjType:
        values.purpose = ETypePurpose->text();
        break;
    case wjJava_Source:
        values.className = EJavaSourceClass->text();
        break;
    case wjTrigger:
        values.fires = CBTriggerFires->currentText();
        values.event = CBTriggerEvent->currentText();
        values.tableOrView = CBTriggerTableView->currentText();
        values.forEachRow = CBForEachRow->isChecked();
        break;
    default:
        break;
    }
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    values.date = locale.toString(now.date(), QLocale::ShortFormat);
    values.time = locale.toString(now.time(), QLocale::LongFormat);
    values.osUser = GetUserFromWindows();
    return values;
}
