#pragma once

#include <QWidget>

class DataSetModel;
class QTableView;

// "Selected params:" of the Statistics page: the statistics the SQL windows watch, and "Change",
// which lets the user choose them.
class StatisticsParamsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsParamsPanel(QWidget *parent = nullptr);

    QTableView &grid() const { return *m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTableView *m_grid;
    DataSetModel *m_model;
};
