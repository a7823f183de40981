#include "sqlwindows/StatementToolsRegistration.h"

#include "shell/app/AppGlobals.h"
#include "shell/mainwindow/TFrmMain.h"
#include "sqlwindows/StatementHistoryLog.h"
#include "sqlwindows/history/TFrmSQLStatementsHistory.h"

#include <QPointer>

namespace {

// The slot outlives the global form: once the form is gone it answers as if it had never been.
class StatementHistoryWindowLog : public StatementHistoryLog
{
public:
    explicit StatementHistoryWindowLog(TFrmSQLStatementsHistory &form)
        : m_form(&form)
    {
    }

    qint64 AddSQLToHistory(const QString &SQL, const QString &user, const QString &db) override
    {
        return m_form ? m_form->history().AddSQLToHistory(SQL, user, db) : 0;
    }

    void UpdateSQLHistoryStatement(int SQLType, qint64 ID) override
    {
        if (m_form)
            m_form->history().UpdateSQLHistoryStatement(SQLType, ID);
    }

private:
    QPointer<TFrmSQLStatementsHistory> m_form;
};

TFrmMain *mainWindow(const AppGlobals &globals)
{
    return qobject_cast<TFrmMain *>(globals.object(GlobalForm::FrmMain));
}

} // namespace

void registerStatementToolsGlobals(AppGlobals &globals)
{
    globals.setFactory(GlobalForm::FrmSQLStatementsHistory, [&globals] {
        auto form = std::make_unique<TFrmSQLStatementsHistory>();
        if (TFrmMain *main = mainWindow(globals))
            main->placeToolWindow(ToolWindow::StatementsHistory, form.get());
        StatementHistory::install(std::make_unique<StatementHistoryWindowLog>(*form));
        return form;
    });
}
