#pragma once

#include <QString>
#include <optional>

struct ColumnInfo;

// The text a result grid shows, and its memory table holds, in place of a large or structured value
// ("(BLOB)", "(CLOB)", "(XML)" ...); the value itself stays in the query until it is asked for.
// No text for columns whose values are shown as they are.
std::optional<QString> ResultPlaceholder(const ColumnInfo &column);
