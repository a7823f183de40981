#pragma once

#include "core/errors/ErrorPresenter.h"
#include "sqlwindows/SQLExecThreadControl.h"
#include "sqlwindows/TFrmQuerySelectResult.h"
#include "tests/shell/mdichild/TaskWindowFixture.h"

#include <QAction>

// A result form in a task window that hosts it, as the SQL window will.
class ResultFormTest : public TaskWindowFixture
{
protected:
    void SetUp() override
    {
        TaskWindowFixture::SetUp();
        // Errors the form's commands report go where the program shows them, recorded here.
        ErrorPresenter::install([this](const QString &message) { messages.append(message); });
        host = openWindow(QStringLiteral("host"));
        ASSERT_TRUE(waitConnected(*host));
        form = new TFrmQuerySelectResult(host, tqsrSelect);
        form->FrmSQLWindow = host;
        form->result().setSession(host->windowSession());
        form->LoadPreferences();
    }

    void TearDown() override
    {
        ErrorPresenter::install({});
        TaskWindowFixture::TearDown();
    }

    // Runs a query as the SQL window does: on the worker, then the form's set-up and the status.
    void runQuery(const QString &sql)
    {
        form->result().PrepareRun(sql);
        SQLExecThreadControl control(form->result());
        ASSERT_TRUE(control.Run()) << control.ErrorMsg.toStdString();
        form->UpdateSelectAttrib();
        form->SetStatusText(form->result().RowsSelectedText());
    }

    static QString rows(int count)
    {
        return QStringLiteral("select level n, 'row ' || level name from dual connect by level <= %1").arg(count);
    }

    bool enabled(const char *tool) const { return form->toolButton(QString::fromLatin1(tool))->isEnabled(); }
    int gridRows() const { return form->DBGridSelectResult().model()->rowCount(); }

    ProbeWindow *host = nullptr;
    TFrmQuerySelectResult *form = nullptr;
};

