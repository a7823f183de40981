#pragma once

#include <QDialog>

class QTableWidget;

// "Select Overloading": one row per overload of a stored routine; a double click or Enter takes the
// current row, Esc cancels.
class TFrmSelectOverloadingFunctions : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmSelectOverloadingFunctions(const QStringList &variants, QWidget *parent = nullptr);

    QTableWidget *DBGridSelectOverloading = nullptr;

    // The chosen variant's 1-based number.
    int selectedId() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
