#include "sqlwindows/StatementToolsRegistration.h"

#include "core/messages/Messages.h"
#include "core/services/StatisticsChoiceServices.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/app/AppGlobals.h"
#include "shell/mainwindow/TFrmMain.h"
#include "sqlwindows/BindVariablesPrompt.h"
#include "sqlwindows/StatementHistoryLog.h"
#include "sqlwindows/TFrmQuerySelectResult.h"
#include "sqlwindows/binds/TFrmBindVariables.h"
#include "sqlwindows/export/TFrmGridExportSettings.h"
#include "sqlwindows/history/TFrmSQLStatementsHistory.h"
#include "sqlwindows/statistics/TFrmSelectParamsForStatistics.h"

#include <QPointer>

namespace {

// The slots outlive the global forms: once a form is gone they answer as if it had never been.
class BindVariablesDialogPrompt : public BindVariablesPrompt
{
public:
    explicit BindVariablesDialogPrompt(TFrmBindVariables &form)
        : m_form(&form)
    {
    }

    int BindVariables(TFrmQuerySelectResult &F) override
    {
        return m_form ? m_form->BindVariables(F.result().pOraQuery->command()) : mrOk;
    }

private:
    QPointer<TFrmBindVariables> m_form;
};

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

    void AddRanStatements(const QList<RanStatement> &statements, const QString &user, const QString &db) override
    {
        if (m_form)
            m_form->history().AddRanStatements(statements, user, db);
    }

private:
    QPointer<TFrmSQLStatementsHistory> m_form;
};

class StatisticsChoiceDialog : public StatisticsChoiceServices
{
public:
    explicit StatisticsChoiceDialog(TFrmSelectParamsForStatistics &form)
        : m_form(&form)
    {
    }

    DataSet *savedParams() override { return m_form ? &m_form->savedTable() : nullptr; }

    void ShowChoice() override
    {
        CheckMainSessionConn_Abort();
        if (m_form)
            m_form->exec();
    }

private:
    QPointer<TFrmSelectParamsForStatistics> m_form;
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
        if (TFrmMain *main = mainWindow(globals)) {
            main->placeToolWindow(ToolWindow::StatementsHistory, form.get());
            QObject::connect(main, &TFrmMain::periodicBackupDue, form.get(), [history = &form->history()] {
                history->saveChangedInBackground(SQLStatementsHistory::GetXMLFileName());
            });
        }
        StatementHistory::install(std::make_unique<StatementHistoryWindowLog>(*form));
        return form;
    });
    globals.setFactory(GlobalForm::FrmGridExportSettings,
                       [&globals] { return std::make_unique<TFrmGridExportSettings>(mainWindow(globals)); });
    globals.setFactory(GlobalForm::FrmSelectParamsForStatistics, [&globals] {
        auto form = std::make_unique<TFrmSelectParamsForStatistics>(mainWindow(globals));
        StatisticsChoice::install(std::make_unique<StatisticsChoiceDialog>(*form));
        return form;
    });
    globals.setFactory(GlobalForm::FrmBindVariables, [&globals] {
        auto form = std::make_unique<TFrmBindVariables>(mainWindow(globals));
        BindPrompt::install(std::make_unique<BindVariablesDialogPrompt>(*form));
        return form;
    });
}
