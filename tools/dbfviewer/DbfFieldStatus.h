#pragma once

#include "platform/dbf/DbfField.h"

#include <QString>
#include <optional>

// The status text of a DBF field: "Number(8, 2)", "Number(6)", "Char(10)", "Date", else the type
// letter; " Required" after it for a required field. Empty for no field.
QString DbfFieldStatusText(const std::optional<DbfField> &field, bool required);
