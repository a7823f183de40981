#pragma once

#include <QString>

// The one-line form of a statement that the history grid shows and compares: trimmed, line breaks
// (CR LF, CR or LF) as blanks, runs of blanks as one; longer than 2000 characters, its first 1997 and "...".
QString GetMinSQLText(const QString &sql);

// The kind boxes of the history window: which SQL function codes are shown.
struct StatementKinds
{
    bool select = true;
    bool plsql = true;
    bool dml = true;
    bool other = true;

    bool all() const { return select && plsql && dml && other; }
    // Whether an entry of the SQL function code passes; an entry not yet completed counts as other.
    bool shows(int sqlType) const;
};

// SQL function codes the history sorts into kinds.
namespace SqlFunctionCode {
inline constexpr int Insert = 3;
inline constexpr int Select = 4;
inline constexpr int Update = 5;
inline constexpr int Delete = 9;
inline constexpr int PlsqlBlock = 34;
inline constexpr int Merge = 189;
} // namespace SqlFunctionCode
