#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Rename / Copy": asks a new object name. Typing turns to upper case unless "Case Sensitive" is
// checked; the accepted name is one identifier, bare when plain, else in double quotes.
class TFrmRenameCopy : public QDialog
{
    Q_OBJECT

public:
    TFrmRenameCopy(const QString &AFormCaption, const QString &ALabelCaption, const QString &AValue,
                   QWidget *parent = nullptr);

    QLabel *LabelCaption = nullptr;
    QLineEdit *EName = nullptr;
    QCheckBox *CBCaseSensitive = nullptr;
    QPushButton *bOK = nullptr;
    QPushButton *bCancel = nullptr;

    QString ResultName;

    void bOKClick();
};
