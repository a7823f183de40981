#include "platform/oracle/emulator/plsql/PlsqlConditional.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/sql/StackDepth.h"
#include "platform/oracle/sql/SqlToken.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <QHash>
#include <QRegularExpression>
#include <QVariant>
#include <algorithm>
#include <optional>

namespace plsql {

namespace {

constexpr int kVersion = 19;
constexpr int kRelease = 0;

// DBMS_DB_VERSION's constants: VERSION, RELEASE and the VER_LE_v[_r] flags.
std::optional<QVariant> databaseVersionConstant(const QString &name)
{
    if (name == u"VERSION")
        return QVariant(qint64(kVersion));
    if (name == u"RELEASE")
        return QVariant(qint64(kRelease));
    static const QRegularExpression lessOrEqual(QStringLiteral("^VER_LE_(\\d+)(?:_(\\d+))?$"));
    const QRegularExpressionMatch match = lessOrEqual.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const int version = match.captured(1).toInt();
    const bool release = match.hasCaptured(2);
    return QVariant(kVersion < version || (kVersion == version && (!release || kRelease <= match.captured(2).toInt())));
}

// "debug:TRUE, level:2" as names and values; a value is a BOOLEAN, a PLS_INTEGER or NULL.
QHash<QString, QVariant> parseFlags(const QString &text)
{
    QHash<QString, QVariant> flags;
    for (const QString &entry : text.split(u',', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0).trimmed().toUpper();
        const QString value = entry.section(u':', 1).trimmed().toUpper();
        if (name.isEmpty())
            continue;
        bool isNumber = false;
        const qint64 number = value.toLongLong(&isNumber);
        flags.insert(name, value == u"TRUE"    ? QVariant(true)
                           : value == u"FALSE" ? QVariant(false)
                           : isNumber          ? QVariant(number)
                                               : QVariant());
    }
    return flags;
}

// A value as PL/SQL text writes it.
QString literalText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (value.typeId() == QMetaType::QString)
        return u'\'' + value.toString().replace(u'\'', QLatin1StringView("''")) + u'\'';
    return value.toString();
}

std::optional<bool> truthOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toBool();
}

class Preprocessor
{
public:
    Preprocessor(const QString &source, const CompilationContext &context)
        : m_source(source)
        , m_out(source)
        , m_tokens(significantTokens(tokenizeSql(source)))
        , m_context(context)
        , m_flags(parseFlags(context.ccflags))
    {
    }

    QString run()
    {
        section(true);
        if (m_pos < m_tokens.size())
            error(m_pos, QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(directiveName(m_pos)));
        std::sort(m_replacements.begin(), m_replacements.end(), [](const auto &a, const auto &b) { return a.first.first > b.first.first; });
        for (const auto &[range, text] : std::as_const(m_replacements))
            m_out.replace(range.first, range.second - range.first, text);
        return m_out;
    }

private:
    using Range = std::pair<int, int>;

    bool adjacent(int i) const { return i + 1 < m_tokens.size() && m_tokens.at(i + 1).offset == m_tokens.at(i).offset + m_tokens.at(i).text.size(); }
    bool isDollar(int i) const { return i < m_tokens.size() && m_tokens.at(i).isOperator(QLatin1StringView("$")); }
    bool directive(int i, const char *word) const
    {
        return isDollar(i) && adjacent(i) && m_tokens.at(i + 1).isWord(QLatin1StringView(word));
    }
    bool isInquiry(int i) const { return isDollar(i) && adjacent(i) && isDollar(i + 1) && adjacent(i + 1) && m_tokens.at(i + 2).kind == SqlToken::Word; }
    bool isVersionConstant(int i) const
    {
        return i + 2 < m_tokens.size() && m_tokens.at(i).isWord(QLatin1StringView("DBMS_DB_VERSION"))
            && m_tokens.at(i + 1).isOperator(QLatin1StringView(".")) && databaseVersionConstant(m_tokens.at(i + 2).name());
    }
    QString directiveName(int i) const { return isDollar(i) && i + 1 < m_tokens.size() ? u'$' + m_tokens.at(i + 1).name() : m_tokens.at(i).text; }

    int lineOf(int offset) const { return int(m_source.left(offset).count(u'\n')) + 1; }

    [[noreturn]] void error(int tokenIndex, const QString &text) const
    {
        const int offset = tokenIndex < m_tokens.size() ? m_tokens.at(tokenIndex).offset : int(m_source.size());
        const int column = offset - (offset > 0 ? int(m_source.lastIndexOf(u'\n', offset - 1)) : -1);
        const QString where = QStringLiteral("ORA-06550: line %1, column %2:\n").arg(lineOf(offset)).arg(column);
        throw OracleError(6550, where + text, offset);
    }

    // Spaces in place of tokens [first, end), newlines kept.
    void blank(int first, int end)
    {
        for (int i = first; i < end && i < m_tokens.size(); ++i) {
            const SqlToken &token = m_tokens.at(i);
            for (int c = token.offset; c < token.offset + token.text.size(); ++c) {
                if (m_out.at(c) != u'\n')
                    m_out[c] = u' ';
            }
        }
    }

    void replace(int first, int end, const QVariant &value)
    {
        const SqlToken &last = m_tokens.at(end - 1);
        m_replacements.append({{m_tokens.at(first).offset, last.offset + int(last.text.size())}, literalText(value)});
    }

    QVariant inquiryValue(int i) const
    {
        const QString name = m_tokens.at(i + 2).name();
        if (name == u"PLSQL_LINE")
            return qint64(lineOf(m_tokens.at(i).offset));
        if (name == u"PLSQL_UNIT")
            return m_context.unitName.isEmpty() ? QVariant() : QVariant(m_context.unitName);
        if (name == u"PLSQL_UNIT_OWNER")
            return m_context.unitOwner.isEmpty() ? QVariant() : QVariant(m_context.unitOwner);
        if (name == u"PLSQL_UNIT_TYPE")
            return m_context.unitType;
        if (name == u"PLSQL_CCFLAGS")
            return m_context.ccflags.isEmpty() ? QVariant() : QVariant(m_context.ccflags);
        if (name == u"PLSQL_CODE_TYPE")
            return QStringLiteral("INTERPRETED");
        if (name == u"PLSQL_OPTIMIZE_LEVEL")
            return qint64(2);
        if (name == u"PLSQL_DEBUG")
            return false;
        if (name == u"NLS_LENGTH_SEMANTICS")
            return QStringLiteral("BYTE");
        return m_flags.value(name); // an undefined flag is NULL
    }

    // Tokens up to the next $END, $ELSIF, $ELSE or end, handling nested $IF; `active` says whether
    // they are kept.
    void section(bool active)
    {
        while (m_pos < m_tokens.size()) {
            WorkCheckpoint::pass();
            if (directive(m_pos, "IF")) {
                ifDirective(active);
            } else if (directive(m_pos, "ELSIF") || directive(m_pos, "ELSE") || directive(m_pos, "END") || directive(m_pos, "THEN")) {
                return;
            } else if (directive(m_pos, "ERROR")) {
                errorDirective(active);
            } else if (isInquiry(m_pos) || isVersionConstant(m_pos)) {
                const QVariant value = isInquiry(m_pos) ? inquiryValue(m_pos) : *databaseVersionConstant(m_tokens.at(m_pos + 2).name());
                if (active)
                    replace(m_pos, m_pos + 3, value);
                else
                    blank(m_pos, m_pos + 3);
                m_pos += 3;
            } else {
                if (!active)
                    blank(m_pos, m_pos + 1);
                ++m_pos;
            }
        }
    }

    // The index of the directive `word` that ends an expression starting at m_pos.
    int expressionEnd(const char *word) const
    {
        for (int i = m_pos; i < m_tokens.size(); ++i) {
            if (directive(i, word))
                return i;
        }
        error(int(m_tokens.size()), QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the following: $%1")
                                        .arg(QLatin1StringView(word)));
    }

    // One level deeper: an $IF in an $IF, a parenthesis, a NOT or a sign in a condition. Past the
    // limit PLS-00102, as the compiler's own.
    NestingLevel nestingLevel()
    {
        constexpr int MaxNesting = 255;
        return NestingLevel(m_nesting, MaxNesting, [this] {
            error(m_pos, QStringLiteral("PLS-00102: parser stack overflow because nesting is too deep"));
        });
    }

    void ifDirective(bool active)
    {
        const NestingLevel level = nestingLevel();
        bool taken = false;
        for (;;) {
            const int start = m_pos;
            m_pos += 2; // $IF or $ELSIF
            const int then = expressionEnd("THEN");
            const bool branch = active && !taken && truthOf(condition(m_pos, then)).value_or(false);
            blank(start, then + 2);
            m_pos = then + 2;
            section(branch);
            taken = taken || branch;
            if (directive(m_pos, "ELSIF"))
                continue;
            if (directive(m_pos, "ELSE")) {
                blank(m_pos, m_pos + 2);
                m_pos += 2;
                section(active && !taken);
            }
            if (!directive(m_pos, "END"))
                error(m_pos, QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting one of the following: $END")
                                 .arg(m_pos < m_tokens.size() ? directiveName(m_pos) : QStringLiteral("end-of-file")));
            blank(m_pos, m_pos + 2);
            m_pos += 2;
            return;
        }
    }

    void errorDirective(bool active)
    {
        const int start = m_pos;
        m_pos += 2;
        const int end = expressionEnd("END");
        if (active) {
            const QVariant message = condition(m_pos, end);
            error(start, QStringLiteral("PLS-00179: $ERROR: %1").arg(message.toString()));
        }
        blank(start, end + 2);
        m_pos = end + 2;
    }

    // A static expression of tokens [first, end): literals, inquiry directives, DBMS_DB_VERSION's
    // constants, comparisons, IS [NOT] NULL, NOT, AND, OR, || and parentheses.
    QVariant condition(int first, int end)
    {
        const int saved = m_pos;
        m_pos = first;
        m_end = end;
        QVariant value = orExpression();
        if (m_pos != end)
            error(m_pos, QStringLiteral("PLS-00174: a static boolean expression must be used"));
        m_pos = saved;
        return value;
    }

    bool atWord(const char *word) const { return m_pos < m_end && m_tokens.at(m_pos).isWord(QLatin1StringView(word)); }
    bool atOperator(const char *op) const { return m_pos < m_end && m_tokens.at(m_pos).isOperator(QLatin1StringView(op)); }

    QVariant orExpression()
    {
        QVariant left = andExpression();
        while (atWord("OR")) {
            ++m_pos;
            const std::optional<bool> a = truthOf(left);
            const std::optional<bool> b = truthOf(andExpression());
            left = (a == true || b == true) ? QVariant(true) : (a && b) ? QVariant(false) : QVariant();
        }
        return left;
    }

    QVariant andExpression()
    {
        QVariant left = notExpression();
        while (atWord("AND")) {
            ++m_pos;
            const std::optional<bool> a = truthOf(left);
            const std::optional<bool> b = truthOf(notExpression());
            left = (a == false || b == false) ? QVariant(false) : (a && b) ? QVariant(true) : QVariant();
        }
        return left;
    }

    QVariant notExpression()
    {
        if (!atWord("NOT"))
            return comparison();
        ++m_pos;
        const NestingLevel level = nestingLevel();
        const std::optional<bool> value = truthOf(notExpression());
        return value ? QVariant(!*value) : QVariant();
    }

    QVariant comparison()
    {
        QVariant left = concatenation();
        if (atWord("IS")) {
            ++m_pos;
            const bool negated = atWord("NOT");
            m_pos += negated;
            if (!atWord("NULL"))
                error(m_pos, QStringLiteral("PLS-00174: a static boolean expression must be used"));
            ++m_pos;
            return (left.isNull() || !left.isValid()) != negated;
        }
        static const char *const operators[] = {"=", "<>", "!=", "^=", "<", "<=", ">", ">="};
        for (const char *op : operators) {
            if (!atOperator(op))
                continue;
            ++m_pos;
            const QVariant right = concatenation();
            if (left.isNull() || !left.isValid() || right.isNull() || !right.isValid())
                return {};
            const bool numbers = left.typeId() != QMetaType::QString && right.typeId() != QMetaType::QString;
            const double difference = numbers ? left.toDouble() - right.toDouble() : left.toString().compare(right.toString());
            const QString text = QString::fromLatin1(op);
            if (text == u"=")
                return difference == 0;
            if (text == u"<")
                return difference < 0;
            if (text == u"<=")
                return difference <= 0;
            if (text == u">")
                return difference > 0;
            if (text == u">=")
                return difference >= 0;
            return difference != 0;
        }
        return left;
    }

    QVariant concatenation()
    {
        QVariant left = primary();
        while (atOperator("||")) {
            ++m_pos;
            const QVariant right = primary();
            left = QString(literalOrText(left) + literalOrText(right));
        }
        return left;
    }

    static QString literalOrText(const QVariant &value)
    {
        if (value.isNull() || !value.isValid())
            return {};
        return value.typeId() == QMetaType::Bool ? literalText(value) : value.toString();
    }

    QVariant primary()
    {
        if (m_pos >= m_end)
            error(m_pos, QStringLiteral("PLS-00174: a static boolean expression must be used"));
        const SqlToken &token = m_tokens.at(m_pos);
        if (atOperator("(")) {
            ++m_pos;
            const NestingLevel level = nestingLevel();
            QVariant value = orExpression();
            if (!atOperator(")"))
                error(m_pos, QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting one of the following: )").arg(token.text));
            ++m_pos;
            return value;
        }
        if (atOperator("-")) {
            ++m_pos;
            const NestingLevel level = nestingLevel();
            const QVariant value = primary();
            return value.typeId() == QMetaType::Double ? QVariant(-value.toDouble()) : QVariant(-value.toLongLong());
        }
        if (isInquiry(m_pos)) {
            const QVariant value = inquiryValue(m_pos);
            m_pos += 3;
            return value;
        }
        if (isVersionConstant(m_pos)) {
            const QVariant value = *databaseVersionConstant(m_tokens.at(m_pos + 2).name());
            m_pos += 3;
            return value;
        }
        ++m_pos;
        if (token.kind == SqlToken::Number)
            return token.text.contains(u'.') ? QVariant(token.text.toDouble()) : QVariant(token.text.toLongLong());
        if (token.kind == SqlToken::String)
            return token.stringValue();
        if (token.isWord(QLatin1StringView("TRUE")) || token.isWord(QLatin1StringView("FALSE")))
            return token.isWord(QLatin1StringView("TRUE"));
        if (token.isWord(QLatin1StringView("NULL")))
            return {};
        error(m_pos - 1, QStringLiteral("PLS-00174: a static boolean expression must be used"));
    }

    const QString &m_source;
    QString m_out;
    SqlTokens m_tokens;
    const CompilationContext &m_context;
    QHash<QString, QVariant> m_flags;
    QList<std::pair<Range, QString>> m_replacements;
    int m_pos = 0;
    int m_end = 0;
    int m_nesting = 0;
};

} // namespace

QString preprocessedSource(const QString &source, const CompilationContext &context)
{
    static const QRegularExpression uses(QStringLiteral("\\$\\$|\\$(IF|ERROR)\\b|DBMS_DB_VERSION"), QRegularExpression::CaseInsensitiveOption);
    if (!uses.match(source).hasMatch())
        return source;
    return Preprocessor(source, context).run();
}

} // namespace plsql
