#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

// The number-list picker: a check list of whole numbers with OK and Cancel.
class TFrmList : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmList(const QStringList &items, QWidget *parent = nullptr);

    void setTicked(const QList<int> &positions);
    QStringList tickedItems() const;
    QListWidget &list() const { return *CLB_List; }

private:
    QListWidget *CLB_List;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

// Lets the user tick numbers from `AStart` to `AFinish` (with leading zeros up to the digit count of
// `AFinish` when `LeadingZero`), starting from the list in `AValue`. On OK `AValue` becomes the ticked
// numbers joined by ", " and the result is true; on Cancel `AValue` stays as it was.
bool ShowFrmListDigInterval(QString &AValue, int AStart, int AFinish, bool LeadingZero);
