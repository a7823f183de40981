/*
 * Compiles a filter text into a RecordFilter that tells for one record whether it passes. The text
 * is first cut into lexemes, then FilterParser descends through OR, AND, NOT and single
 * conditions, and each level returns a closure built from the closures below it. Syntax errors and
 * unknown fields are therefore raised while parsing, before a record is looked at. The closures
 * hold field indexes and a pointer to the DataSet, so that data set must outlive the filter and
 * keep its field order.
 */
#include "tools/import/ImportFilter.h"

#include "core/errors/Error.h"
#include "platform/data/FieldValue.h"

#include <vector>

namespace {

enum class FilterToken { End, Name, Text, Number, Compare, Open, Close, And, Or, Not, Like, Is, Null };

struct FilterLexeme
{
    FilterToken token = FilterToken::End;
    QString text;
    qsizetype position = 0;
};

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

[[noreturn]] void filterError(const QString &what, qsizetype position)
{
    // Positions are kept from 0 and shown from 1.
    throw Error(QStringLiteral("Filter: ") + what + QStringLiteral(" at position ") + QString::number(position + 1));
}

std::vector<FilterLexeme> filterLexemes(const QString &text)
{
    std::vector<FilterLexeme> lexemes;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        FilterLexeme lexeme;
        lexeme.position = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            // Single quotes make a text constant; double quotes and brackets make a field name,
            // which may then contain blanks or be a word such as AND.
            lexeme.token = c == QLatin1Char('\'') ? FilterToken::Text : FilterToken::Name;
            for (++i;; ++i) {
                if (i >= n)
                    filterError(c == QLatin1Char('\'') ? QStringLiteral("unclosed text") : QStringLiteral("unclosed name"),
                                lexeme.position);
                if (text[i] == close) {
                    // A doubled quote stands for one quote inside the text: 'it''s' reads as it's.
                    // Brackets have no such form, so the first ] ends the name.
                    if (close != QLatin1Char(']') && i + 1 < n && text[i + 1] == close) {
                        lexeme.text.append(close);
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                lexeme.text.append(text[i]);
            }
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text[i + 1].isDigit())) {
            lexeme.token = FilterToken::Number;
            const qsizetype start = i;
            while (i < n && (text[i].isDigit() || text[i] == QLatin1Char('.')))
                ++i;
            if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
                ++i;
                if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
                    ++i;
                while (i < n && text[i].isDigit())
                    ++i;
            }
            lexeme.text = text.mid(start, i - start);
            bool ok = false;
            lexeme.text.toDouble(&ok);
            if (!ok)
                filterError(QStringLiteral("wrong number \"") + lexeme.text + QLatin1Char('"'), start);
        } else if (isNameChar(c)) {
            const qsizetype start = i;
            while (i < n && isNameChar(text[i]))
                ++i;
            lexeme.text = text.mid(start, i - start);
            const QString word = lexeme.text.toUpper();
            lexeme.token = word == QLatin1String("AND")    ? FilterToken::And
                           : word == QLatin1String("OR")   ? FilterToken::Or
                           : word == QLatin1String("NOT")  ? FilterToken::Not
                           : word == QLatin1String("LIKE") ? FilterToken::Like
                           : word == QLatin1String("IS")   ? FilterToken::Is
                           : word == QLatin1String("NULL") ? FilterToken::Null
                                                           : FilterToken::Name;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            lexeme.token = c == QLatin1Char('(') ? FilterToken::Open : FilterToken::Close;
            ++i;
        } else {
            // The two-character operators come first; otherwise <= would be read as < followed by
            // a stray =.
            static const char *const operators[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
            for (const char *op : operators) {
                if (QStringView(text).sliced(i).startsWith(QLatin1String(op))) {
                    lexeme.token = FilterToken::Compare;
                    lexeme.text = QLatin1String(op);
                    break;
                }
            }
            if (lexeme.token != FilterToken::Compare)
                filterError(QStringLiteral("unexpected \"") + c + QLatin1Char('"'), i);
            i += lexeme.text.size();
        }
        lexemes.push_back(std::move(lexeme));
    }
    // The closing End lexeme lets the parser look at the current lexeme without a bounds check, as
    // nothing in the parser moves past it. Its position, the text length, serves errors such as
    // "unexpected end".
    FilterLexeme end;
    end.position = n;
    lexemes.push_back(end);
    return lexemes;
}

// A value of a condition: a field of the record or a constant.
struct FilterOperand
{
    // An index below 0 marks a constant, whose value is then in text.
    int field = -1;
    QString text;

    std::optional<QString> valueIn(const RecordRef &record, const DataSet &dataSet) const
    {
        if (field < 0)
            return text;
        const QVariant value = record.value(field);
        if (value.isNull() || !value.isValid())
            return std::nullopt;
        QString result = storageText(dataSet.field(field).kind(), value);
        // A field whose text is empty counts as null, as in Oracle, so IS NULL finds it as well.
        if (result.isEmpty())
            return std::nullopt;
        return result;
    }
};

// SQL LIKE: % any text, _ one character; linear backtracking to the last %.
bool likeMatches(QStringView value, QStringView pattern)
{
    // starP is the last % seen and starV the place in the value up to which it has matched. For
    // "abcbd" and "a%bd" the first b fits but c does not match d, so the % swallows one more
    // character at a time until "bd" lines up with the end. Only the last % is ever retried, which
    // is enough because an earlier one has already found its leftmost match.
    qsizetype v = 0, p = 0, starP = -1, starV = 0;
    while (v < value.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('%')) {
            starP = p++;
            starV = v;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('_') || pattern[p] == value[v])) {
            ++p;
            ++v;
        } else if (starP >= 0) {
            p = starP + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    // The value is used up, so what remains of the pattern may only be % signs, which match
    // nothing as well.
    while (p < pattern.size() && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

int compareValues(const QString &a, const QString &b)
{
    bool aNumber = false, bNumber = false;
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    // Both sides must read as numbers for a numeric comparison: "10" is then greater than "9", and
    // "007" equals "7". Otherwise the texts are compared by character code with case counting,
    // which puts "10" before "9a".
    if (aNumber && bNumber)
        return x < y ? -1 : x > y ? 1 : 0;
    return a.compare(b);
}

bool comparisonHolds(const QString &op, int order)
{
    if (op == QLatin1String("="))
        return order == 0;
    if (op == QLatin1String("<>") || op == QLatin1String("!="))
        return order != 0;
    if (op == QLatin1String("<"))
        return order < 0;
    if (op == QLatin1String("<="))
        return order <= 0;
    if (op == QLatin1String(">"))
        return order > 0;
    // Only >= is left here, as the operators come from the fixed list in filterLexemes.
    return order >= 0;
}

// Recursive descent over the lexemes; the depth is bounded so that no input exhausts the stack.
class FilterParser
{
public:
    FilterParser(const QString &expression, const DataSet &dataSet)
        : m_lexemes(filterLexemes(expression))
        , m_dataSet(dataSet)
    {
    }

    RecordFilter parse()
    {
        RecordFilter filter = disjunction();
        // Anything left after a complete expression is an error; without this check "a = 1 b"
        // would pass with its tail ignored.
        if (current().token != FilterToken::End)
            unexpected();
        return filter;
    }

private:
    static constexpr int maxDepth = 200;

    const FilterLexeme &current() const { return m_lexemes[m_at]; }
    const FilterLexeme &take() { return m_lexemes[m_at++]; }
    bool accept(FilterToken token)
    {
        if (current().token != token)
            return false;
        ++m_at;
        return true;
    }
    [[noreturn]] void unexpected() const
    {
        if (current().token == FilterToken::End)
            filterError(QStringLiteral("unexpected end"), current().position);
        filterError(QStringLiteral("unexpected \"") + (current().text.isEmpty() ? tokenText() : current().text) +
                        QLatin1Char('"'),
                    current().position);
    }
    QString tokenText() const { return current().token == FilterToken::Open ? QStringLiteral("(") : QStringLiteral(")"); }

    // The call order gives the precedence: OR takes ANDs as its terms and AND takes negations, so
    // "a = 1 or b = 2 and c = 3" groups as a = 1 or (b = 2 and c = 3).
    RecordFilter disjunction() { return chain(FilterToken::Or, &FilterParser::conjunction, true); }
    RecordFilter conjunction() { return chain(FilterToken::And, &FilterParser::negation, false); }

    // Terms joined by the word, kept in a flat list so that a long chain nests no calls.
    RecordFilter chain(FilterToken joiner, RecordFilter (FilterParser::*term)(), bool any)
    {
        std::vector<RecordFilter> terms{(this->*term)()};
        while (accept(joiner))
            terms.push_back((this->*term)());
        // A single term is handed up as it is, so parentheses and levels without a joiner add no
        // call per record.
        if (terms.size() == 1)
            return terms.front();
        return [terms, any](const RecordRef &r) {
            const auto holds = [&r](const RecordFilter &filter) { return filter(r); };
            return any ? std::any_of(terms.begin(), terms.end(), holds) : std::all_of(terms.begin(), terms.end(), holds);
        };
    }

    RecordFilter negation()
    {
        // Nested NOTs and parentheses both come back through this method, so counting here covers
        // all recursion. The count is not restored on an error, since the exception ends the whole
        // parse.
        if (++m_depth > maxDepth)
            filterError(QStringLiteral("too deeply nested"), current().position);
        RecordFilter result;
        if (accept(FilterToken::Not)) {
            // NOT covers only the next term: "not a = 1 and b = 2" means (not a = 1) and b = 2.
            // The inner result is a plain true or false, so for a null field "not (a = 1)" holds
            // although "a <> 1" does not.
            RecordFilter inner = negation();
            result = [inner](const RecordRef &r) { return !inner(r); };
        } else if (accept(FilterToken::Open)) {
            result = disjunction();
            if (!accept(FilterToken::Close))
                current().token == FilterToken::End ? filterError(QStringLiteral("missing \")\""), current().position)
                                                    : unexpected();
        } else {
            result = condition();
        }
        --m_depth;
        return result;
    }

    FilterOperand operand()
    {
        const FilterLexeme &lexeme = current();
        FilterOperand result;
        if (lexeme.token == FilterToken::Name) {
            // The name is resolved once here, and records are later read by index.
            const Field *field = m_dataSet.findField(lexeme.text);
            if (!field)
                filterError(QStringLiteral("unknown field \"") + lexeme.text + QLatin1Char('"'), lexeme.position);
            result.field = field->index();
        } else if (lexeme.token == FilterToken::Text || lexeme.token == FilterToken::Number) {
            result.text = lexeme.text;
        } else {
            unexpected();
        }
        ++m_at;
        return result;
    }

    RecordFilter condition()
    {
        const FilterOperand left = operand();
        // The closures capture this pointer and not the parser, which is gone by the time the
        // filter runs.
        const DataSet *dataSet = &m_dataSet;
        if (accept(FilterToken::Is)) {
            const bool negated = accept(FilterToken::Not);
            if (!accept(FilterToken::Null))
                unexpected();
            // For IS NULL negated is false, so the test holds when there is no value; for IS NOT
            // NULL it holds when there is one.
            return [left, negated, dataSet](const RecordRef &r) { return left.valueIn(r, *dataSet).has_value() == negated; };
        }
        // A NOT in this place can only belong to LIKE; the check further down refuses "a not = 1".
        const bool negated = accept(FilterToken::Not);
        if (accept(FilterToken::Like)) {
            const FilterOperand pattern = operand();
            return [left, pattern, negated, dataSet](const RecordRef &r) {
                const std::optional<QString> value = left.valueIn(r, *dataSet);
                const std::optional<QString> mask = pattern.valueIn(r, *dataSet);
                // A null on either side fails both LIKE and NOT LIKE. The pattern may itself be a
                // field, so it is read anew for each record.
                return value && mask && likeMatches(*value, *mask) != negated;
            };
        }
        if (negated || current().token != FilterToken::Compare)
            unexpected();
        const QString op = take().text;
        const FilterOperand right = operand();
        return [left, op, right, dataSet](const RecordRef &r) {
            const std::optional<QString> a = left.valueIn(r, *dataSet);
            const std::optional<QString> b = right.valueIn(r, *dataSet);
            return a && b && comparisonHolds(op, compareValues(*a, *b));
        };
    }

    const std::vector<FilterLexeme> m_lexemes;
    const DataSet &m_dataSet;
    size_t m_at = 0;
    int m_depth = 0;
};

} // namespace

RecordFilter parseImportFilter(const QString &expression, const DataSet &dataSet)
{
    // Blank text gives a default RecordFilter, where the parser would report an unexpected end.
    if (expression.trimmed().isEmpty())
        return {};
    return FilterParser(expression, dataSet).parse();
}
