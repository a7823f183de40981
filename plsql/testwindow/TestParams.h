#pragma once

#include "platform/oracle/driver/OracleType.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

class SqlCommand;

// The parameter type codes of a test script; stored in test-script files and session backups.
enum TTestParamType {
    tptNone = 0,
    tptInteger = 1,
    tptFloat = 2,
    tptString = 3,
    tptDate = 4,
    tptSubstitution = 5,
    tptRaw = 6,
    tptCursor = 7,
    tptClob = 8,
    tptBlob = 9,
    tptBFile = 10,
    tptBoolean = 11,
};

// "Integer", "Float", ...; empty for a code outside the list.
QString TestParamTypeName(int type);
// The type codes in list order, for the grid's drop-down.
QList<int> TestParamTypes();
// What the grid shows for a value that is no text ("(Raw)", "(Cursor)", the LOBs); empty for the
// types whose value shows.
QString TestParamPlaceholder(int type);
// The bind type of a code; none for Substitution, Boolean and unknown codes.
std::optional<OracleType> GetDataTypeFromParamCode(int code);

// One row of the parameter grid.
struct TestParamRow
{
    bool CheckedParam = true;
    QString Variable;
    int Type = tptNone;
    QString InOut = QStringLiteral("IN/OUT");
    QString Value;
    QString OLDValue;
    // A Raw or LOB value set in the value editor, bound in place of `Value` while the row keeps a
    // type of those; it is not kept in files.
    QVariant editedValue;

    bool operator==(const TestParamRow &) const = default;
};

// The parameter grid's rows apart from the grid: filled by scanning a script or from a routine's
// argument rows, bound to a statement before a run and written back after it.
class TestParams
{
public:
    std::vector<TestParamRow> rows;

    // The row of a variable, letter case ignored; null when there is none.
    TestParamRow *find(const QString &variable);
    const TestParamRow *find(const QString &variable) const;

    // Ticks the rows the script's bind variables name, appends String rows for new ones and unticks
    // the others; rows are never deleted.
    void ScanTestScriptVariables(const QString &script);
    // Replaces the rows with a routine's arguments (dictionary columns IN_OUT, ARGUMENT_NAME,
    // DATA_TYPE, DATA_PRECISION, DATA_SCALE); a record, object or table result gets no row.
    void ScanTestScriptVariablesFromQParams(const QStringList &columns, const QList<QVariantList> &argumentRows);
    // The script with each Substitution variable's whole-word references replaced by its value in one
    // pass: a value holding a reference is never substituted again.
    QString SubstitutedScript(const QString &script) const;
    // Binds the rows to the statement's parameters (whose text is already the substituted script) and
    // remembers the bound values for the changed-value highlight.
    void SetTestScriptVariables(SqlCommand &command);
    // Writes the values of the scalar (Integer, Float, String, Date) parameters back into their rows.
    void ShowResultParams(const SqlCommand &command);
};
