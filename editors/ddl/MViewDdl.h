#pragma once

#include <QString>

struct DdlIdentity;
struct DdlOptions;

// The DDL of an existing materialized view as its editor shows it unchanged, read on the main
// session; empty when there is no such materialized view.
QString MViewDdl(const DdlIdentity &view, const DdlOptions &options);
