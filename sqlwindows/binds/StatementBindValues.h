#pragma once

#include "platform/data/MemTable.h"

#include <QStringList>
#include <optional>

class SqlCommand;

// A parameter row whose value does not read as its chosen data type.
struct BindCheckFailure
{
    int recNo; // of MT_Parameters
    QString message;
};

// The tables of the bind dialog, apart from its widgets: one row per parameter and per macro of a
// statement, the data-type list, and the values given during the program's run, remembered per
// name and offered again.
class StatementBindValues
{
public:
    enum MemVariableType { mvParameter = 1, mvMacro = 2 };

    StatementBindValues();

    MemTable MT_Parameters;   // Name, DataType, Value
    MemTable MT_Macros;       // Name, Value
    MemTable MT_DataTypes;    // ID, NAME
    MemTable MT_MemVariables; // Type, Name, Value

    // Fills the rows from the command's parameters (their current values and types; NULL and Auto
    // when they have none) and macros, in the text's order. False when there is nothing to ask.
    bool fill(const SqlCommand &command);

    // Posts pending edits and checks each typed parameter row; the first that fails is reported.
    std::optional<BindCheckFailure> check();

    // Hands the values to the command's parameters and macros and remembers the values given.
    void bindTo(SqlCommand &command);

    // Every parameter NULL, every macro empty, first rows current.
    void clearAll();

    // The values remembered for the name, in the order they were given.
    QStringList rememberedValues(MemVariableType type, const QString &name) const;

private:
    void remember(MemVariableType type, const QString &name, const QString &value);
};
