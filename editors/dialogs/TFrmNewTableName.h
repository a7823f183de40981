#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "New Table Name": the owner and name of a table's copy. The name is typed in upper case unless
// "Case Sensitive" is checked; the accepted name is one identifier, bare when plain, else quoted.
class TFrmNewTableName : public QDialog
{
    Q_OBJECT

public:
    // Starts at the source table: its owner selected (typed when not among owners), its name unquoted.
    TFrmNewTableName(const QStringList &owners, const QString &owner, const QString &name, QWidget *parent = nullptr);

    QComboBox *CBOwner = nullptr;
    QLineEdit *ENewTableName = nullptr;
    QCheckBox *CBCaseSensitive = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    QString ResultName;

    QString owner() const;
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;
};
