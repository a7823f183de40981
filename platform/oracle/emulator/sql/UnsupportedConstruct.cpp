#include "platform/oracle/emulator/sql/UnsupportedConstruct.h"

#include "platform/oracle/sql/SqlToken.h"

#include <array>

namespace {

struct Construct
{
    std::array<const char *, 3> words; // consecutive words; empty ones match anything
    const char *name;
};

constexpr std::array<Construct, 16> constructs = {{
    {{"PIVOT", "", ""}, "PIVOT"},
    {{"UNPIVOT", "", ""}, "UNPIVOT"},
    {{"MODEL", "", ""}, "the MODEL clause"},
    {{"MATCH_RECOGNIZE", "", ""}, "MATCH_RECOGNIZE"},
    {{"KEEP", "", ""}, "KEEP (DENSE_RANK ...)"},
    {{"WITHIN", "GROUP", ""}, "WITHIN GROUP"},
    {{"AS", "OF", ""}, "flashback queries (AS OF)"},
    {{"VERSIONS", "BETWEEN", ""}, "flashback version queries"},
    {{"SAMPLE", "", ""}, "SAMPLE"},
    {{"XMLTABLE", "", ""}, "XMLTABLE"},
    {{"JSON_TRANSFORM", "", ""}, "JSON_TRANSFORM"},
    {{"CROSS", "APPLY", ""}, "CROSS APPLY"},
    {{"OUTER", "APPLY", ""}, "OUTER APPLY"},
    {{"LATERAL", "", ""}, "LATERAL"},
    {{"MULTISET", "", ""}, "MULTISET"},
    {{"RETURNING", "", ""}, "RETURNING"},
}};

} // namespace

std::optional<QString> UnsupportedConstruct::find(const QString &sql)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(sql));
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).isOperator(QLatin1StringView("@")) && i > 0 && i + 1 < tokens.size()
            && tokens.at(i + 1).kind == SqlToken::Word)
            return QStringLiteral("database links");
        for (const Construct &construct : constructs) {
            bool matches = true;
            for (int w = 0; w < int(construct.words.size()) && *construct.words[w]; ++w)
                matches = matches && i + w < tokens.size() && tokens.at(i + w).isWord(QLatin1StringView(construct.words[w]));
            if (matches)
                return QString::fromLatin1(construct.name);
        }
    }
    return std::nullopt;
}

QString UnsupportedConstruct::message(const QString &construct)
{
    return QStringLiteral("unimplemented feature: %1 on the Demo database").arg(construct);
}
