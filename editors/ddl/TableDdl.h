#pragma once

#include <QString>

struct DdlIdentity;
struct DdlOptions;

// The DDL of an existing table as the editor's SQL mode shows it unchanged (with the index-organized
// option, as an index-organized table), read on the main session; empty when there is no such table.
QString TableDdl(const DdlIdentity &table, const DdlOptions &options);
