#pragma once

#include "plsql/testwindow/TestParams.h"

#include <QStringList>
#include <vector>

// One row of a test window's watch list; ID and Parent_ID keep the watch tree.
struct TestWatchRow
{
    QString VarName;
    bool CheckedVar = true;
    QString Format;
    QString ID;
    QString Parent_ID;
    QString ExtVarSettings;
    // The value read at the last stop; not kept in files.
    QString VarValue;

    bool operator==(const TestWatchRow &) const = default;
};

// What a test-script file holds.
struct TestScriptContent
{
    QStringList script;
    std::vector<TestParamRow> params;
    std::vector<TestWatchRow> watches;
};

// A file read back: `isTestFile` is false for a plain script (all lines are the script); `complete`
// is false when a counted section was damaged, and what was read before it is kept.
struct TestScriptReadResult
{
    TestScriptContent content;
    bool isTestFile = false;
    bool complete = true;
};

// The lines of a test-script file: a marker, the version, the counted script lines, then the counted
// parameter and watch rows, six "-- " lines each. Values and names are one-lined, so a line break in
// them cannot shift the lines after it.
QStringList TestScriptFileLines(const TestScriptContent &content);
// The file's text: every line, the last included, ends with CR LF.
QString TestScriptFileText(const TestScriptContent &content);
TestScriptReadResult ReadTestScriptFileLines(const QStringList &lines);
