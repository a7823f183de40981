#pragma once

#include "platform/data/Field.h"
#include "platform/oracle/driver/ColumnInfo.h"
#include "platform/oracle/query/FieldTextForm.h"

#include <QList>

// The field a column of a query result becomes; LOB columns become fields whose values are read
// when first asked for.
FieldKind fieldKindOf(OracleType type);

// Field declarations for a select list, with names made unique as a data set needs them ("X",
// "X_1", ...) and sizes taken from the columns; columns `form` delivers as text become text fields.
QList<FieldDef> fieldDefsOf(const QList<ColumnInfo> &columns, FieldTextForm form = {});
