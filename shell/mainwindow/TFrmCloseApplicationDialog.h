#pragma once

#include <QDialog>

class QPushButton;

// The decision dialog of closing the application.
class TFrmCloseApplicationDialog : public QDialog
{
    Q_OBJECT

public:
    // The dialog's results, as the close policy reads them.
    enum Result { Cancel = QDialog::Rejected, CloseWithSaveSession = 1, SaveScripts = 6, CloseImmediately = 8 };

    explicit TFrmCloseApplicationDialog(QWidget *parent = nullptr);

    QPushButton *btnCloseImmediately;
    QPushButton *btnCloseWithSaveSession;
    QPushButton *btnSave;
    QPushButton *btnCancel;

private:
    QPushButton *addButton(const QString &name, const QString &caption, int result);
};
