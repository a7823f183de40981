#include "platform/oracle/emulator/sql/NamedArguments.h"

#include "platform/oracle/emulator/sql/QueryBlock.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"

#include <optional>

namespace {

// The text with the call around the first "=>" in positional order; empty when it cannot be.
QString reorderFirstCall(const QString &text, const std::function<std::optional<QStringList>(const QString &)> &parameters)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(text));
    int arrow = 0;
    while (arrow < tokens.size() && !tokens.at(arrow).isOperator(QLatin1StringView("=>")))
        ++arrow;
    if (arrow == tokens.size())
        return {};
    int open = arrow - 1;
    for (int depth = 0; open >= 0; --open) {
        if (tokens.at(open).isOperator(QLatin1StringView(")")))
            ++depth;
        else if (tokens.at(open).isOperator(QLatin1StringView("(")) && depth-- == 0)
            break;
    }
    if (open < 1 || !tokens.at(open - 1).isName())
        return {};
    int nameStart = open - 1;
    QStringList parts{tokens.at(nameStart).name()};
    while (nameStart >= 2 && tokens.at(nameStart - 1).isOperator(QLatin1StringView(".")) && tokens.at(nameStart - 2).isName()) {
        nameStart -= 2;
        parts.prepend(tokens.at(nameStart).name());
    }
    const std::optional<QStringList> names = parameters(mangledRoutineName(parts));
    if (!names)
        return {};
    int close = open;
    for (int depth = 0; close < tokens.size(); ++close) {
        if (tokens.at(close).isOperator(QLatin1StringView("(")))
            ++depth;
        else if (tokens.at(close).isOperator(QLatin1StringView(")")) && --depth == 0)
            break;
    }
    if (close == tokens.size())
        return {};
    QStringList values(names->size());
    int given = 0;
    const QList<QPair<int, int>> arguments = QueryBlock::splitAtCommas(tokens, open + 1, close);
    for (int i = 0; i < arguments.size(); ++i) {
        auto [first, end] = arguments.at(i);
        qsizetype index = i;
        if (first + 1 < end && tokens.at(first + 1).isOperator(QLatin1StringView("=>"))) {
            index = names->indexOf(tokens.at(first).name());
            first += 2;
        }
        if (index < 0 || index >= values.size())
            return {};
        values[index] = QueryBlock::text(text, tokens, first, end);
        given = std::max(given, int(index) + 1);
    }
    values.resize(given);
    for (QString &value : values) {
        if (value.isEmpty())
            value = QStringLiteral("NULL");
    }
    return text.left(tokens.at(open).offset + 1) + values.join(QLatin1StringView(", ")) + text.mid(tokens.at(close).offset);
}

} // namespace

QString positionalCalls(const QString &text, const std::function<std::optional<QStringList>(const QString &)> &parameters)
{
    if (!text.contains(QLatin1StringView("=>")))
        return text;
    QString result = text;
    for (int pass = 0; pass < 32; ++pass) {
        const QString next = reorderFirstCall(result, parameters);
        if (next.isEmpty())
            break;
        result = next;
    }
    return result;
}
