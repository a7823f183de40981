#pragma once

#include <QList>
#include <QWidget>
#include <utility>

class DataGrid;
class OracleQuery;
class OracleSession;
class QLineEdit;

// A job's log tab: Refresh, a "Log ID >=" filter that takes digits only, and a read-only grid over
// the log query itself, which reads 100 rows a fetch as the grid scrolls.
class JobLogPage : public QWidget
{
    Q_OBJECT

public:
    // The columns shown: the view's column and its title.
    using Columns = QList<std::pair<const char *, const char *>>;

    // `view`: the log view ("job_log", "job_run_details"); the names are the controls'.
    JobLogPage(OracleSession &session, const QString &view, const Columns &columns, const QString &refreshName, const QString &editName,
               const QString &gridName, QWidget *parent = nullptr);
    ~JobLogPage() override;

    // Reads the job's rows from the log id in the filter on (all when it is empty).
    void read(const QString &owner, const QString &job);
    void clear();
    bool isRead() const;
    DataGrid &grid() const { return *m_grid; }
    OracleQuery &query() const { return *m_query; }
    QLineEdit &filter() const { return *m_logId; }

Q_SIGNALS:
    void refreshRequested();

private:
    void showColumns();

    Columns m_columns;
    OracleQuery *m_query;
    QLineEdit *m_logId;
    DataGrid *m_grid;
};
