#pragma once

#include <QString>
#include <optional>

// Valid Oracle syntax that the Demo database does not emulate, named for ORA-03001, so that a
// statement SQLite cannot take is not reported as the user's mistake.
class UnsupportedConstruct
{
public:
    // The first such construct in the statement (the rewriter's output keeps Oracle's words).
    static std::optional<QString> find(const QString &sql);
    static QString message(const QString &construct);
};
