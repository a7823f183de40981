#include "platform/oracle/emulator/sql/StatementParts.h"

#include "platform/oracle/driver/OracleError.h"

int StatementParts::groupEnd(int pos) const
{
    int depth = 0;
    for (; pos < size(); ++pos) {
        if (operatorAt(pos, "("))
            ++depth;
        else if (operatorAt(pos, ")") && --depth == 0)
            return pos + 1;
    }
    return pos;
}

int StatementParts::nameEnd(int pos) const
{
    while (isName(pos) && operatorAt(pos + 1, ".") && isName(pos + 2))
        pos += 2;
    return isName(pos) ? pos + 1 : pos;
}

QList<std::pair<int, int>> StatementParts::items(int from, int to) const
{
    QList<std::pair<int, int>> result;
    int depth = 0;
    int start = from;
    for (int pos = from; pos < to; ++pos) {
        if (depth == 0 && operatorAt(pos, ",")) {
            result.append({start, pos});
            start = pos + 1;
        }
        depth += operatorAt(pos, "(") - operatorAt(pos, ")");
    }
    if (start < to)
        result.append({start, to});
    return result;
}

void StatementParts::expect(int &pos, const char *word) const
{
    if (!wordAt(pos, word))
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), offsetAt(pos));
    ++pos;
}
