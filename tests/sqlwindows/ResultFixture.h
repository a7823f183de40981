#pragma once

#include "shell/datamodules/SessionRoutines.h"
#include "sqlwindows/QuerySelectResult.h"
#include "tests/shell/DataModuleFixture.h"

#include <QRegularExpression>

// SCOTT on the emulated database "TEST" with a table T(N, NAME) of `rows` rows, N = 1..rows, and a
// result on the main session.
class ResultFixture : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        logOnMain();
        result.setSession(&session());
    }

    void TearDown() override
    {
        result.CloseAll(); // before the session goes
        DataModuleFixture::TearDown();
    }

    OracleSession &session() { return dm->OraSessionMain; }

    void createTable(int rows)
    {
        ExecuteSQLCommandDM(QStringLiteral("create table t (n number, name varchar2(20))"));
        for (int n = 1; n <= rows; ++n)
            ExecuteSQLCommandDM(QStringLiteral("insert into t values (%1, 'name %1')").arg(n));
    }

    // Opens `sql` in the result as a host does on the GUI thread.
    void open(const QString &sql)
    {
        result.PrepareRun(sql);
        result.SmartQuery.open();
        result.InitVisibleFields();
    }

    void stageError(const QString &pattern, int code, int offset)
    {
        ScriptedResponse response;
        response.pattern = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
        response.errorCode = code;
        response.errorText = QStringLiteral("invalid identifier");
        response.errorOffset = offset;
        database->responses().add(response);
    }

    void stageDelay(const QString &pattern, int delayMs)
    {
        ScriptedResponse response;
        response.pattern = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
        response.delayMs = delayMs;
        response.columns = QStringList{QStringLiteral("N")};
        response.rows = {{1}};
        response.times = 1;
        database->responses().add(response);
    }

    QuerySelectResult result;
};
