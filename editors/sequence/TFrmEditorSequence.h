#pragma once

#include "editors/ddl/DdlContext.h"
#include "editors/framework/TFrmTemplateObjectEditor.h"
#include "editors/sequence/SequenceDef.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The editor of a sequence: creates one, changes its attributes, moves it to a new next number.
// Works on the main session in every session mode.
class TFrmEditorSequence : public TFrmTemplateObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorSequence(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;

protected:
    bool IsChangedForm() override;
    bool HasChangeScript() const override { return true; }
    void GenerateSQL() override;

private:
    QWidget *buildPanel();
    // The sequence as the form shows it; owner and name as typed, in their written form.
    SequenceDef formDef() const;
    void showDef(const SequenceDef &def);

    QComboBox *CBOwner;
    QLineEdit *EName;
    QLineEdit *EMinValue;
    QLineEdit *EMaxValue;
    QCheckBox *CBNoMaxValue;
    QLineEdit *ENextNumber;
    QLineEdit *EIncrementBy;
    QLineEdit *ECacheSize;
    QCheckBox *CBCycle;
    QCheckBox *CBOrder;
    QCheckBox *CBSession;
    DdlContext m_context;
    std::optional<SequenceDef> m_loaded; // the baseline of the change script; none for a new sequence
};
