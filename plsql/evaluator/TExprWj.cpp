#include "plsql/evaluator/TExprWj.h"

#include "core/errors/Error.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

bool isComparison(TLexemeType t) { return t >= ltEqual && t <= ltNotEqual; }
bool isArithmetic(TLexemeType t) { return t >= ltPlus && t <= ltPower; }
bool isBoolean(TLexemeType t) { return t == ltTrue || t == ltFalse; }
bool isFunction(TLexemeType t) { return t == ltOracleFunction || t == ltUserFunction; }
bool isNumberOrString(TLexemeType t) { return t == ltNumber || t == ltString; }
bool isValue(TLexemeType t) { return isNumberOrString(t) || t == ltNull; }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

int weightOf(TLexemeType t)
{
    if (t == ltOr)
        return 1;
    if (t == ltAnd)
        return 2;
    if (t == ltNot)
        return 3;
    if (isComparison(t))
        return 4;
    if (t == ltLike || t == ltIn || t == ltBetween)
        return 5;
    if (isFunction(t))
        return 6;
    if (t == ltStringConcat)
        return 7;
    if (t == ltPlus || t == ltMinus || t == ltIsNull || t == ltIsNotNull)
        return 8;
    if (t == ltAsterisk || t == ltSlash)
        return 9;
    if (t == ltPower)
        return 10;
    return 0;
}

QString GetBoolStr(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
TLexemeType boolType(bool value) { return value ? ltTrue : ltFalse; }

QLocale userLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

QString formatNumber(long double value)
{
    return userLocale().toString(double(value), 'g', 15);
}

// "+", "-", "*", "/" and "**"; C++ arithmetic neither traps a zero divisor nor an overflow.
long double arithmetic(TLexemeType op, long double l, long double r)
{
    long double result = 0;
    switch (op) {
    case ltPlus: result = l + r; break;
    case ltMinus: result = l - r; break;
    case ltAsterisk: result = l * r; break;
    case ltSlash:
        if (r == 0)
            throw Error(QStringLiteral("Division by zero"));
        result = l / r;
        break;
    default: result = std::pow(l, r); break;
    }
    if (std::isnan(result))
        throw Error(QStringLiteral("Invalid floating point operation"));
    if (std::isinf(result) || std::fabs(double(result)) > std::numeric_limits<double>::max())
        throw Error(QStringLiteral("Floating point overflow"));
    return result;
}

template<class T>
bool compare(TLexemeType op, const T &l, const T &r)
{
    switch (op) {
    case ltEqual: return l == r;
    case ltLess: return l < r;
    case ltGreater: return l > r;
    case ltLessOrEqual: return l <= r;
    case ltGreaterOrEqual: return l >= r;
    default: return l != r;
    }
}

// Cuts "--" comments outside quotes from each line.
QStringList cutLineComments(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        bool inSingle = false;
        bool inDouble = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == u'\'' && !inDouble)
                inSingle = !inSingle;
            else if (c == u'"' && !inSingle)
                inDouble = !inDouble;
            else if (c == u'-' && !inSingle && !inDouble && i + 1 < line.size() && line[i + 1] == u'-') {
                line.truncate(i);
                break;
            }
        }
    }
    return lines;
}

// Whether `part` (with "_" for any character) stands in `text` at `at`.
bool matchesAt(const QString &text, qsizetype at, QStringView part)
{
    if (at < 0 || at + part.size() > text.size())
        return false;
    for (qsizetype i = 0; i < part.size(); ++i)
        if (part[i] != u'_' && part[i] != text[at + i])
            return false;
    return true;
}

// The first place from `from` where `part` stands, -1 when none.
qsizetype InStr(const QString &text, QStringView part, qsizetype from)
{
    if (!part.contains(u'_'))
        return text.indexOf(part, from);
    for (qsizetype at = from; at + part.size() <= text.size(); ++at)
        if (matchesAt(text, at, part))
            return at;
    return -1;
}

void replaceAllRepeated(QString &text, const QString &what, const QString &by)
{
    while (text.contains(what))
        text.replace(what, by);
}

} // namespace

QString DeleteComments(const QString &sql)
{
    QString text = cutLineComments(sql).join(u'\n');
    qsizetype open = text.indexOf(QStringLiteral("/*"));
    while (open >= 0) {
        const qsizetype close = text.indexOf(QStringLiteral("*/"), open + 2);
        if (close < 0)
            break;
        text.remove(open, close + 2 - open);
        open = text.indexOf(QStringLiteral("/*"), open);
    }
    return cutLineComments(text).join(u'\n');
}

bool IsLike(const QString &SourceStr, const QString &LikeExpr, bool IgnoreCase)
{
    if (SourceStr == LikeExpr)
        return true;
    QString pattern = LikeExpr;
    replaceAllRepeated(pattern, QStringLiteral("%%"), QStringLiteral("%"));
    replaceAllRepeated(pattern, QStringLiteral("_%"), QStringLiteral("%"));
    replaceAllRepeated(pattern, QStringLiteral("%_"), QStringLiteral("%"));
    if (pattern == u"%")
        return true;
    if (SourceStr.isEmpty() || pattern.isEmpty())
        return false;
    const QString text = IgnoreCase ? SourceStr.toUpper() : SourceStr;
    if (IgnoreCase)
        pattern = pattern.toUpper();

    const QStringList parts = pattern.split(u'%');
    // Without "%" the one part is the whole text.
    if (parts.size() == 1)
        return text.size() == pattern.size() && matchesAt(text, 0, pattern);
    if (!matchesAt(text, 0, parts.first()))
        return false;
    qsizetype at = parts.first().size();
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        const qsizetype found = InStr(text, parts[i], at);
        if (found < 0)
            return false;
        at = found + parts[i].size();
    }
    const QString &last = parts.last();
    return text.size() - last.size() >= at && matchesAt(text, text.size() - last.size(), last);
}

bool TryStrToFloatWithDot(const QString &text, long double &value)
{
    const QLocale locale = userLocale();
    bool ok = false;
    double number = locale.toDouble(text, &ok);
    if (!ok) {
        QString withSeparator = text;
        number = locale.toDouble(withSeparator.replace(u'.', locale.decimalPoint()), &ok);
    }
    if (ok)
        value = number;
    return ok;
}

long double StrToFloatWithDot(const QString &text)
{
    long double value = 0;
    if (!TryStrToFloatWithDot(text, value))
        throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

void TExprWj::PutLexeme(TLexemeType type, int pos, const QString &text)
{
    TLexemWj lexeme;
    lexeme.LexemeType = type;
    lexeme.Pos = pos;
    lexeme.Lexeme = text;
    m_lexemes.push_back(lexeme);
}

void TExprWj::ParseExpr(const QString &text)
{
    m_lexemes.clear();
    QString cleaned = DeleteComments(text.trimmed());
    for (QChar &c : cleaned)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    // Blank runs become one blank, and no blank stands before "(" (so "f (x)" is a call).
    bool inString = false;
    for (qsizetype i = 0; i < cleaned.size(); ++i) {
        if (cleaned[i] == u'\'')
            inString = !inString;
        else if (!inString && i > 0 && cleaned[i - 1] == u' ' && (cleaned[i] == u' ' || cleaned[i] == u'(')) {
            cleaned.remove(i - 1, 1);
            --i;
        }
    }
    cleaned = cleaned.trimmed();
    int pos = 0;
    while (pos < cleaned.size())
        ExtractLexeme(cleaned, pos);
}

void TExprWj::ExtractLexeme(const QString &text, int &pos)
{
    const QChar c = text[pos];
    const QChar next = pos + 1 < text.size() ? text[pos + 1] : QChar();
    const auto single = [&](TLexemeType type) {
        PutLexeme(type, pos + 1, QString(c));
        ++pos;
    };
    const auto pair = [&](TLexemeType type) {
        PutLexeme(type, pos + 1, text.mid(pos, 2));
        pos += 2;
    };
    switch (c.unicode()) {
    case u' ': ++pos; return;
    case u'(': single(ltLeftBracket); return;
    case u')': single(ltRightBracket); return;
    case u'+': single(ltPlus); return;
    case u'-': single(ltMinus); return;
    case u'/': single(ltSlash); return;
    case u',': single(ltComma); return;
    case u'=': single(ltEqual); return;
    case u'*': next == u'*' ? pair(ltPower) : single(ltAsterisk); return;
    case u'<': next == u'=' ? pair(ltLessOrEqual) : next == u'>' ? pair(ltNotEqual) : single(ltLess); return;
    case u'>': next == u'=' ? pair(ltGreaterOrEqual) : single(ltGreater); return;
    case u'\'': GetString(text, pos); return;
    default: break;
    }
    if ((c == u'!' || c == u'^' || c == u'`') && next == u'=')
        return pair(ltNotEqual);
    if (c == u'|' && next == u'|')
        return pair(ltStringConcat);
    if (isAsciiDigit(c))
        return Number(text, pos);
    if (isAsciiLetter(c) || c == u'_')
        return Word(text, pos);
    throw Error(QString::fromUtf8("Некорректный символ в позиции %1%2%3").arg(pos + 1).arg(QChar(0x051E)).arg(c));
}

void TExprWj::Number(const QString &text, int &pos)
{
    const int start = pos;
    const auto digitsFrom = [&](int at) {
        while (at < text.size() && isAsciiDigit(text[at]))
            ++at;
        return at;
    };
    pos = digitsFrom(pos);
    if (pos + 1 < text.size() && text[pos] == u'.' && isAsciiDigit(text[pos + 1]))
        pos = digitsFrom(pos + 1);
    if (pos < text.size() && (text[pos] == u'e' || text[pos] == u'E')) {
        int exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == u'+' || text[exponent] == u'-'))
            ++exponent;
        if (exponent < text.size() && isAsciiDigit(text[exponent]))
            pos = digitsFrom(exponent);
    }
    PutLexeme(ltNumber, start + 1, text.mid(start, pos - start));
}

void TExprWj::GetString(const QString &text, int &pos)
{
    const int start = pos;
    QString value;
    ++pos;
    while (pos < text.size()) {
        if (text[pos] == u'\'') {
            if (pos + 1 < text.size() && text[pos + 1] == u'\'') {
                value += u'\'';
                pos += 2;
                continue;
            }
            ++pos;
            break;
        }
        value += text[pos++];
    }
    PutLexeme(ltString, start + 1, value);
}

void TExprWj::Word(const QString &text, int &pos)
{
    const int start = pos;
    while (pos < text.size() && (isAsciiLetter(text[pos]) || isAsciiDigit(text[pos]) || text[pos] == u'_' || text[pos] == u'.'))
        ++pos;
    const QString word = text.mid(start, pos - start);
    const QString lower = word.toLower();
    if (lower == u"is") {
        const QStringView after = QStringView(text).mid(pos + 1);
        if (after.startsWith(u"null")) {
            PutLexeme(ltIsNull, start + 1, QStringLiteral("is null"));
            pos += 5;
        } else if (after.startsWith(u"not null")) {
            PutLexeme(ltIsNotNull, start + 1, QStringLiteral("is not null"));
            pos += 9;
        }
        return;
    }
    static const QList<std::pair<QString, TLexemeType>> keywords{
        {QStringLiteral("or"), ltOr},   {QStringLiteral("and"), ltAnd},   {QStringLiteral("not"), ltNot},
        {QStringLiteral("in"), ltIn},   {QStringLiteral("like"), ltLike}, {QStringLiteral("between"), ltBetween}};
    for (const auto &[keyword, type] : keywords)
        if (lower == keyword)
            return PutLexeme(type, start + 1, lower);
    if (lower == u"true")
        return PutLexeme(ltTrue, start + 1, QStringLiteral("True"));
    if (lower == u"false")
        return PutLexeme(ltFalse, start + 1, QStringLiteral("False"));
    if (lower == u"null")
        return PutLexeme(ltNull, start + 1, QStringLiteral("Null"));
    if (pos < text.size() && text[pos] == u'(') {
        static const QStringList oracleFunctions{QStringLiteral("substr"), QStringLiteral("instr"), QStringLiteral("to_char"),
                                                 QStringLiteral("to_number")};
        const bool oracle = !word.contains(u'.') && oracleFunctions.contains(lower);
        return PutLexeme(oracle ? ltOracleFunction : ltUserFunction, start + 1, word);
    }
    PutLexeme(ltVariable, start + 1, word);
}

void TExprWj::SetParams()
{
    int level = 0;
    for (TLexemWj &lexeme : m_lexemes) {
        if (lexeme.LexemeType == ltLeftBracket)
            ++level;
        lexeme.Level = level;
        if (lexeme.LexemeType == ltRightBracket)
            --level;
        lexeme.Weight = weightOf(lexeme.LexemeType);
    }
    MinusLevel();
}

void TExprWj::MinusLevel()
{
    // An IN list stands at the level of its IN.
    for (size_t i = 0; i + 1 < m_lexemes.size(); ++i) {
        if (m_lexemes[i].LexemeType != ltIn || m_lexemes[i + 1].LexemeType != ltLeftBracket)
            continue;
        const int listLevel = m_lexemes[i + 1].Level;
        for (size_t j = i + 1; j < m_lexemes.size(); ++j) {
            const bool closing = j > i + 1 && m_lexemes[j].LexemeType == ltRightBracket && m_lexemes[j].Level == listLevel;
            --m_lexemes[j].Level;
            if (closing)
                break;
        }
    }
}

bool TExprWj::ClearBrackets(int index)
{
    if (index < 1 || index + 1 >= int(m_lexemes.size()))
        return false;
    if (m_lexemes[index - 1].LexemeType != ltLeftBracket || m_lexemes[index + 1].LexemeType != ltRightBracket)
        return false;
    if (index >= 2 && isFunction(m_lexemes[index - 2].LexemeType))
        return false;
    TLexemWj &inner = m_lexemes[index];
    inner.Pos = m_lexemes[index - 1].Pos;
    if (inner.Level > 0)
        --inner.Level;
    m_lexemes.erase(m_lexemes.begin() + index + 1);
    m_lexemes.erase(m_lexemes.begin() + index - 1);
    return true;
}

void TExprWj::ClearBracketsAll()
{
    int i = 1;
    while (i + 1 < int(m_lexemes.size())) {
        if (ClearBrackets(i))
            i = std::max(1, i - 1);
        else
            ++i;
    }
}

void TExprWj::ReplaceVariables(TLexemWj &lexeme) const
{
    QString value;
    if (pGetVariableValueFromScript)
        pGetVariableValueFromScript(lexeme.Lexeme, QString(), value);
    long double number = 0;
    if (value == u"NULL")
        lexeme.LexemeType = ltNull;
    else
        lexeme.LexemeType = TryStrToFloatWithDot(value, number) ? ltNumber : ltString;
    lexeme.Lexeme = value;
}

void TExprWj::requireOperands(int index, bool left, bool right) const
{
    const bool missing = (left && index == 0) || (right && index + 1 >= int(m_lexemes.size()));
    if (missing)
        throw Error(QStringLiteral("Operand missing for \"%1\" at position %2").arg(m_lexemes[index].Lexeme).arg(m_lexemes[index].Pos));
}

void TExprWj::merge(int index, TLexemeType type, const QString &text)
{
    TLexemWj &op = m_lexemes[index];
    op.LexemeType = type;
    op.Lexeme = text;
    op.Weight = 0;
    op.Pos = m_lexemes[index - 1].Pos;
    m_lexemes.erase(m_lexemes.begin() + index + 1);
    m_lexemes.erase(m_lexemes.begin() + index - 1);
}

bool TExprWj::ExecuteOperation(int index)
{
    const TLexemeType op = m_lexemes[index].LexemeType;
    const bool binary = isComparison(op) || isArithmetic(op) || op == ltStringConcat || op == ltAnd || op == ltOr || op == ltLike || op == ltIn;
    if (binary)
        requireOperands(index, true, true);
    else if (op == ltIsNull || op == ltIsNotNull)
        requireOperands(index, true, false);
    else if (op == ltNot)
        requireOperands(index, false, true);

    const bool numericOp = isComparison(op) || isArithmetic(op);
    int resultPlace = index;
    const auto done = [&](int place) {
        ClearBrackets(place);
        return true;
    };
    const auto numericMerge = [&](const TLexemWj &l, const TLexemWj &r) {
        const long double a = StrToFloatWithDot(l.Lexeme);
        const long double b = StrToFloatWithDot(r.Lexeme);
        if (isComparison(op)) {
            const bool result = compare(op, a, b);
            merge(index, boolType(result), GetBoolStr(result));
        } else {
            merge(index, ltNumber, formatNumber(arithmetic(op, a, b)));
        }
        return done(index - 1);
    };

    if (op == ltIsNull || op == ltIsNotNull) {
        TLexemWj &l = m_lexemes[index - 1];
        if (l.LexemeType == ltVariable) {
            ReplaceVariables(l);
            return done(index - 1);
        }
        if (isValue(l.LexemeType)) {
            const bool isNull = l.LexemeType == ltNull || (l.LexemeType == ltString && l.Lexeme.isEmpty());
            const bool result = op == ltIsNull ? isNull : !isNull;
            TLexemWj &o = m_lexemes[index];
            o.LexemeType = boolType(result);
            o.Lexeme = GetBoolStr(result);
            o.Weight = 0;
            o.Pos = l.Pos;
            m_lexemes.erase(m_lexemes.begin() + index - 1);
            return done(index - 1);
        }
        ClearBrackets(resultPlace);
        return false;
    }
    if (binary) {
        TLexemWj &l = m_lexemes[index - 1];
        TLexemWj &r = m_lexemes[index + 1];
        if (numericOp && (l.LexemeType == ltVariable || r.LexemeType == ltVariable)) {
            if (l.LexemeType == ltVariable)
                ReplaceVariables(l);
            if (r.LexemeType == ltVariable)
                ReplaceVariables(r);
            return done(index);
        }
        if (numericOp && l.LexemeType == ltNumber && r.LexemeType == ltNumber)
            return numericMerge(l, r);
        if (isComparison(op) && isBoolean(l.LexemeType) && isBoolean(r.LexemeType)) {
            const bool result = compare(op, l.LexemeType == ltTrue, r.LexemeType == ltTrue);
            merge(index, boolType(result), GetBoolStr(result));
            return done(index - 1);
        }
        if (isComparison(op) && l.LexemeType == ltString && r.LexemeType == ltString) {
            const bool result = compare(op, l.Lexeme, r.Lexeme);
            merge(index, boolType(result), GetBoolStr(result));
            return done(index - 1);
        }
        if (op == ltStringConcat && isValue(l.LexemeType) && isValue(r.LexemeType)) {
            if (l.LexemeType == ltNull && r.LexemeType == ltNull) {
                merge(index, ltNull, QStringLiteral("Null"));
            } else {
                const QString joined = (l.LexemeType == ltNull ? QString() : l.Lexeme) + (r.LexemeType == ltNull ? QString() : r.Lexeme);
                merge(index, ltString, joined);
            }
            return done(index - 1);
        }
        long double ignored = 0;
        const auto numeric = [&](const TLexemWj &x) {
            return x.LexemeType == ltNumber || (x.LexemeType == ltString && TryStrToFloatWithDot(x.Lexeme, ignored));
        };
        if (numericOp && numeric(l) && numeric(r))
            return numericMerge(l, r);
        if (numericOp && (l.LexemeType == ltNull || r.LexemeType == ltNull) && isValue(l.LexemeType) && isValue(r.LexemeType)) {
            if (isComparison(op))
                merge(index, ltFalse, GetBoolStr(false));
            else
                merge(index, ltNull, QStringLiteral("Null"));
            return done(index - 1);
        }
        if ((op == ltAnd || op == ltOr) && isBoolean(l.LexemeType) && isBoolean(r.LexemeType)) {
            const bool a = l.LexemeType == ltTrue;
            const bool b = r.LexemeType == ltTrue;
            const bool result = op == ltAnd ? a && b : a || b;
            merge(index, boolType(result), GetBoolStr(result));
            return done(index - 1);
        }
        if (op == ltLike && isNumberOrString(l.LexemeType) && isNumberOrString(r.LexemeType)) {
            const bool result = IsLike(l.Lexeme, r.Lexeme, false);
            merge(index, boolType(result), GetBoolStr(result));
            return done(index - 1);
        }
        if (op == ltIn && isNumberOrString(l.LexemeType) && r.LexemeType == ltLeftBracket) {
            int close = index + 2;
            bool found = false;
            while (close < int(m_lexemes.size()) && m_lexemes[close].LexemeType != ltRightBracket) {
                if (m_lexemes[close].LexemeType != ltComma && m_lexemes[close].Lexeme == l.Lexeme)
                    found = true;
                ++close;
            }
            if (close >= int(m_lexemes.size()))
                throw Error(QStringLiteral("Unclosed list of \"in\" at position %1").arg(m_lexemes[index].Pos));
            TLexemWj &o = m_lexemes[index];
            o.LexemeType = boolType(found);
            o.Lexeme = GetBoolStr(found);
            o.Weight = 0;
            o.Pos = l.Pos;
            m_lexemes.erase(m_lexemes.begin() + index + 1, m_lexemes.begin() + close + 1);
            m_lexemes.erase(m_lexemes.begin() + index - 1);
            return done(index - 1);
        }
        ClearBrackets(resultPlace);
        return false;
    }
    if (op == ltNot && isBoolean(m_lexemes[index + 1].LexemeType)) {
        TLexemWj &r = m_lexemes[index + 1];
        const bool negated = r.LexemeType != ltTrue;
        r.LexemeType = boolType(negated);
        r.Lexeme = GetBoolStr(negated);
        m_lexemes.erase(m_lexemes.begin() + index);
        return done(index);
    }
    ClearBrackets(resultPlace);
    return false;
}

bool TExprWj::CalculateSlide()
{
    ClearBracketsAll();
    const int count = int(m_lexemes.size());
    // Scans stop where a lower operator separates finished parts: a comparison after arithmetic, an
    // AND or OR after any operator.
    const auto stopsAt = [](TLexemeType t, bool arithmeticSeen, bool operatorSeen) {
        return (isComparison(t) && arithmeticSeen) || ((t == ltOr || t == ltAnd) && operatorSeen);
    };
    const auto note = [](TLexemeType t, bool &arithmeticSeen, bool &operatorSeen) {
        if (isArithmetic(t) || isFunction(t))
            arithmeticSeen = true;
        if (isComparison(t) || isArithmetic(t) || isFunction(t))
            operatorSeen = true;
    };

    bool arithmeticSeen = false;
    bool operatorSeen = false;
    int level = 0;
    for (const TLexemWj &lexeme : m_lexemes) {
        if (stopsAt(lexeme.LexemeType, arithmeticSeen, operatorSeen))
            break;
        note(lexeme.LexemeType, arithmeticSeen, operatorSeen);
        level = std::max(level, lexeme.Level);
    }

    arithmeticSeen = operatorSeen = false;
    int start = -1;
    int end = -1;
    for (int i = 0; i + 1 < count && end < 0; ++i) {
        const TLexemWj &lexeme = m_lexemes[i];
        if (stopsAt(lexeme.LexemeType, arithmeticSeen, operatorSeen)) {
            if (start >= 0 && i - 1 >= start)
                end = i - 1;
            break;
        }
        note(lexeme.LexemeType, arithmeticSeen, operatorSeen);
        if (lexeme.Level != level)
            continue;
        if (start < 0)
            start = i;
        else if (m_lexemes[i + 1].Level != level || i + 1 == count - 1)
            end = i;
    }
    if (end < 0 && count == 2) {
        start = std::max(start, 0);
        end = 1;
    }
    if (start < 0 || end < 0)
        return false;

    int place = start;
    for (int i = start; i <= end; ++i)
        if (m_lexemes[i].Weight > m_lexemes[place].Weight)
            place = i;
    if (m_lexemes[place].LexemeType == ltLeftBracket && place + 1 < count)
        ++place;
    return ExecuteOperation(place);
}

bool TExprWj::CalculateFullExpr()
{
    while (m_lexemes.size() > 1)
        if (!CalculateSlide())
            return false;
    return true;
}

std::optional<qint64> CalculateExpr(const QString &s)
{
    static const QRegularExpression integerLiteral(QStringLiteral("^\\s*[+-]?\\d+$"));
    bool ok = false;
    if (integerLiteral.match(s).hasMatch()) {
        const qint64 value = s.trimmed().toLongLong(&ok);
        if (ok)
            return value;
    }
    TExprWj evaluator;
    evaluator.ParseExpr(s);
    evaluator.SetParams();
    if (!evaluator.CalculateFullExpr() || evaluator.LexListWj().size() != 1)
        return std::nullopt;
    const TLexemWj &result = evaluator.LexListWj().front();
    if (result.LexemeType != ltNumber)
        return std::nullopt;
    const qint64 value = result.Lexeme.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}
