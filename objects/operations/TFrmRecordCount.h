#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// "Record Count": counts the rows of a table, view or materialized view on a worker thread and copies
// the result. A count starts when the dialog shows and whenever a name is chosen; while it runs the
// pickers are off. The task owns its query, so a dialog closed meanwhile just ignores the result.
class TFrmRecordCount : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmRecordCount(QWidget *parent = nullptr);
    ~TFrmRecordCount() override;

    QComboBox *CBType = nullptr;
    QComboBox *CBOwner = nullptr;
    QComboBox *CBName = nullptr;
    QCheckBox *CBIncludeObjectInfo = nullptr;
    QLabel *LabelRecordCount = nullptr;
    QPushButton *bOK = nullptr;
    QPushButton *bCopyToClipboard = nullptr;

    // Presets type (none for other kinds), the owner list and the owner and name texts.
    void preset(TObjectTypeWj type, const QStringList &owners, const QString &owner, const QString &name);
    void QueryRecordCount();
    void SetControlState(bool AEnabled);
    void bCopyToClipboardClick();
    // Fills the name list from the dictionary when it is empty.
    void CBNameEnter();
    // Whether a count runs.
    bool isCounting() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearName();

    struct Count;
    std::unique_ptr<Count> m_count;
};

// The modal "Record Count" dialog for the object.
void ShowFrmRecordCount(TObjectTypeWj AType, const QString &AOwner, const QString &AName);
