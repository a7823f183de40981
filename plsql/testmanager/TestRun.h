#pragma once

#include "plsql/testmanager/TestProject.h"

#include <QStringList>
#include <vector>

class OracleSession;
struct BindValue;

// One test's outcome: whether it passed, the result text and the variables the script uses that the
// test had no row for (rows for them are to be added).
struct TestOutcome
{
    bool passed = false;
    QString text;
    QStringList undefinedVariables;
};

namespace TestRun {

// The script part of a test-script file, trimmed; a plain file whole. Raises Error "File not
// found." with the name when it is missing.
QString GetTestSQL(const QString &fileName);

// The verdict on the parameters' values after the run against the test's variable rows.
TestOutcome Compare(const QString &testName, const std::vector<BindValue> &params, const std::vector<TestVariable> &variables);
// The result of a test that could not run: "Test script "<name>" raise error:" and the message.
TestOutcome Failure(const QString &testName, const QString &message);

// Runs the test's script on `session`, logged on, binding the variables' input values, and compares.
// Made to run on a worker.
TestOutcome RunTest(OracleSession &session, const TestElement &test, const std::vector<TestVariable> &variables);

} // namespace TestRun
