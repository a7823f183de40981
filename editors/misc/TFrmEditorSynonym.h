#pragma once

#include "editors/framework/TFrmTemplateObjectEditor.h"

class EditorRead;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The editor of a synonym, private or public: its target (owner, name, link) and the one CREATE OR
// REPLACE that makes or replaces it. Reads on the window's session.
class TFrmEditorSynonym : public TFrmTemplateObjectEditor
{
    Q_OBJECT

public:
    TFrmEditorSynonym(const QString &caption, bool owned);

    void LoadData(bool bFirst) override;
    void SetTargetObject(const QString &owner, const QString &name) override;

protected:
    void GenerateSQL() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildPanel();
    void LoadUsers();
    // The object type of `owner`.`name` (bare); empty when there is none. On the load's worker.
    QString readObjectType(const QString &owner, const QString &name) const;
    // The target's type, when it is reached without a link: the type labels and what they offer.
    void showTargetType(const QString &type);
    // The target owner's objects for the name list, read on a worker once per owner.
    void CBObjectNameEnter();
    TObjectTypeWj targetType() const;

    QComboBox *CBOwner;
    QLineEdit *EName;
    QCheckBox *CBPublic;
    QComboBox *CBObjectOwner;
    QComboBox *CBObjectName;
    QComboBox *CBDatabaseLink;
    QLabel *LabelObjectTypeLabel;
    QLabel *LabelObjectType;
    QLabel *LabelOpen;
    QLabel *LabelQuery;
    QString LastSelectedUser; // the owner whose objects CBObjectName lists
    EditorRead *m_objectsRead;
};
