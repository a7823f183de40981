#pragma once

#include "platform/data/MemTable.h"
#include "sqlwindows/statistics/SessionStatistics.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

// "Select Params For Statistics": the user ticks the session statistics (v$statname) that the SQL
// windows' Statistics pages watch. The choice is kept in "Templates/StatisticsParams.xml" of the
// settings folder; the list of all statistics is read once per program run, at the first showing.
class TFrmSelectParamsForStatistics : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmSelectParamsForStatistics(QWidget *parent = nullptr);
    ~TFrmSelectParamsForStatistics() override;

    // The chosen statistics in their saved order.
    QList<StatisticParam> savedParams() const;
    // What a run watches: the saved choice, or in a settings folder without one the default
    // statistics, named as the connected server names them (read once; empty while that fails).
    QList<StatisticParam> chosenParams();
    MemTable &savedTable() { return MT_StatisticsParamsSaved; }
    // Reads the list of all statistics on the first call; false when that failed (the error was shown).
    bool prepare();
    // The buttons' work, for the dialog and its tests.
    void checkAll(Qt::CheckState state);
    void invert();
    void checkDefault();
    // Keeps the ticked statistics and writes the file; false when writing failed (the error was shown).
    bool takeChoice();
    QListWidget &paramsList() const { return *DBGridEhStatisticParams; }

    static QString fileName();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadSaved();
    void takeDefaultChoice();
    void filter(const QString &text);

    QListWidget *DBGridEhStatisticParams;
    QLineEdit *m_search;
    MemTable MT_StatisticsParamsSaved;
    bool m_defaultChoicePending = false; // no file holds a choice yet
};

// The one dialog, alive for the whole run; null before it is made and after it is gone.
extern TFrmSelectParamsForStatistics *FrmSelectParamsForStatistics;
