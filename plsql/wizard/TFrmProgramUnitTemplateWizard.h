#pragma once

#include "plsql/wizard/UnitTemplate.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

// "Program Unit Template Wizard": the name and details of a new function, procedure, package, type,
// trigger or Java source. Only the kind's group box shows; values() gives what the templates' markers
// take.
class TFrmProgramUnitTemplateWizard : public QDialog
{
    Q_OBJECT

public:
    // The table list of the trigger's box; names longer than the server takes are refused as typed.
    TFrmProgramUnitTemplateWizard(TObjectTypeWj kind, const QStringList &tables, int identifierLimit,
                                  QWidget *parent = nullptr);

    TObjectTypeWj FPUType() const { return m_kind; }
    UnitTemplateValues values() const;
    // The name field of the shown box.
    QLineEdit &nameField() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QGroupBox *addBox(const QString &caption, const QString &objectName, TObjectTypeWj kind);
    QLineEdit *addName(QGroupBox &box, const QString &objectName);
    QLineEdit *addLine(QGroupBox &box, const QString &label, const QString &objectName);
    QComboBox *addCombo(QGroupBox &box, const QString &label, const QString &objectName, const QStringList &items,
                        bool editable);

    TObjectTypeWj m_kind;
    int m_identifierLimit;
    QLineEdit *EFuncName = nullptr;
    QLineEdit *EFuncParams = nullptr;
    QComboBox *CBFuncReturnType = nullptr;
    QLineEdit *EProcName = nullptr;
    QLineEdit *EProcParams = nullptr;
    QLineEdit *EPackageName = nullptr;
    QLineEdit *EPackagePurpose = nullptr;
    QLineEdit *EJavaSourceName = nullptr;
    QLineEdit *EJavaSourceClass = nullptr;
    QLineEdit *ETriggerName = nullptr;
    QComboBox *CBTriggerTableView = nullptr;
    QComboBox *CBTriggerFires = nullptr;
    QComboBox *CBTriggerEvent = nullptr;
    QCheckBox *CBForEachRow = nullptr;
    QLineEdit *ETypeName = nullptr;
    QLineEdit *ETypePurpose = nullptr;
};
