#pragma once

#include "platform/oracle/driver/BindValue.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/driver/OracleType.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

// One `:name` placeholder of an array execute: a column of in values, one per row, in the forms
// BindValue takes (an invalid QVariant for NULL). Every column of one execute is equally long.
struct ArrayBind
{
    QString name; // without the ":", compared case-insensitively
    OracleType type = OracleType::String;
    QVariantList values;
    bool national = false; // as BindValue::national
};

// A row of an array execute that failed while the others ran.
struct ArrayRowError
{
    int row; // 0-based index into the value columns
    OracleError error;
};

struct ArrayExecuteResult
{
    qint64 rowsProcessed = 0;          // over every row that ran
    std::vector<ArrayRowError> errors; // in row order
};

// The number of rows of an array execute. Throws OracleError when the columns differ in length.
int arrayRowCount(const std::vector<ArrayBind> &binds);

// The binds of one row of an array execute.
std::vector<BindValue> arrayRow(const std::vector<ArrayBind> &binds, int row);

// The error of an array execute of a statement other than INSERT, UPDATE, DELETE or MERGE.
OracleError notArrayDmlError();

// An array execute for backends that run a statement one row at a time: `runRow` executes one
// row's binds and answers the rows it processed. A row's error is collected and the next row
// runs; a lost connection or a break ends the call with its error.
ArrayExecuteResult executeRowByRow(const std::vector<ArrayBind> &binds,
                                   const std::function<qint64(std::vector<BindValue> &row)> &runRow);
