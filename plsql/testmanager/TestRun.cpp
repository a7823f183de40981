#include "plsql/testmanager/TestRun.h"

#include "core/errors/Error.h"
#include "core/text/StringLists.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/OracleSql.h"
#include "plsql/testwindow/TestScriptFile.h"
#include "shell/mdichild/ScriptFiles.h"

#include <QFileInfo>

namespace {

const QString kNull = QStringLiteral("Null");
// A longer string than PL/SQL takes travels as a CLOB, as the test window binds it.
constexpr qsizetype kLongestPlsqlString = 32767;

const TestVariable *variableNamed(const std::vector<TestVariable> &variables, const QString &name)
{
    for (const TestVariable &v : variables) {
        if (v.VarName.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString orNull(const QString &text)
{
    return text.isEmpty() ? kNull : text;
}

} // namespace

namespace TestRun {

QString GetTestSQL(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        throw Error(QStringLiteral("File not found.\n%1").arg(fileName));
    const QString text = LoadScriptFile(fileName).text;
    const TestScriptReadResult read = ReadTestScriptFileLines(SplitLines(text));
    if (!read.isTestFile)
        return text.trimmed();
    QString script;
    for (const QString &line : read.content.script)
        script += line + QStringLiteral("\r\n");
    return script.trimmed();
}

TestOutcome Compare(const QString &testName, const std::vector<BindValue> &params, const std::vector<TestVariable> &variables)
{
    TestOutcome outcome;
    QStringList verdicts;
    QStringList outputs;
    for (const BindValue &param : params) {
        const QString actual = param.value.toString();
        outputs.append(param.name + QStringLiteral(" = ") + quoted(actual));
        const TestVariable *row = variableNamed(variables, param.name);
        if (!row) {
            verdicts.append(QStringLiteral("Undefined variable '%1'").arg(param.name));
            outcome.undefinedVariables.append(param.name);
            continue;
        }
        const bool passes = row->OutputValue.isEmpty() ? actual.isEmpty() || actual == row->InputValue : actual == row->OutputValue;
        if (!passes)
            verdicts.append(QStringLiteral("Variable %1 required %2, actual %3")
                                .arg(param.name, quoted(orNull(row->OutputValue)), quoted(orNull(actual))));
    }
    outcome.passed = verdicts.isEmpty();
    QStringList lines;
    if (outcome.passed)
        lines.append(QStringLiteral("Test %1 Successfull Complete!").arg(quoted(testName)));
    else
        lines << QStringLiteral("Test %1 have errors").arg(quoted(testName)) << verdicts;
    if (!variables.empty() || !outcome.undefinedVariables.isEmpty()) {
        lines.insert(1, QString(27, u'-'));
        lines << QString() << QStringLiteral("Input variable values") << QString(21, u'-');
        for (const TestVariable &v : variables)
            lines.append(v.VarName + QStringLiteral(" = ") + quoted(v.InputValue));
        for (const QString &name : outcome.undefinedVariables)
            lines.append(name + QStringLiteral(" = ") + quoted(QString()));
        lines << QString() << QStringLiteral("Output variable values") << QString(22, u'-') << outputs;
    }
    outcome.text = lines.join(u'\n');
    return outcome;
}

TestOutcome Failure(const QString &testName, const QString &message)
{
    return {false, QStringLiteral("Test script %1 raise error:\n%2").arg(quoted(testName), message), {}};
}

TestOutcome RunTest(OracleSession &session, const TestElement &test, const std::vector<TestVariable> &variables)
{
    if (!QFileInfo::exists(test.TestScript))
        return {false, QStringLiteral("Test file not found."), {}};
    OracleSql script(&session);
    try {
        script.setSql(GetTestSQL(test.TestScript));
        for (BindValue &param : script.command().params()) {
            const TestVariable *row = variableNamed(variables, param.name);
            if (!row)
                continue;
            param.direction = BindDirection::InOut;
            param.type = row->InputValue.size() > kLongestPlsqlString ? OracleType::Clob : OracleType::String;
            param.value = row->InputValue.isEmpty() ? QVariant() : QVariant(row->InputValue);
        }
        script.execute();
    } catch (const std::exception &error) {
        return Failure(test.TestName, QString::fromUtf8(error.what()));
    }
    return Compare(test.TestName, script.command().params(), variables);
}

} // namespace TestRun
