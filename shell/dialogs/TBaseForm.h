#pragma once

#include <QDialog>

// Base of the program's dialogs. Minimising a dialog that is shown modally minimises the whole
// application instead of leaving the blocked windows on screen.
class TBaseForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBaseForm(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
};
