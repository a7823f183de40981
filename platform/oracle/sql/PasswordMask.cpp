#include "platform/oracle/sql/PasswordMask.h"

#include "platform/oracle/sql/SqlLexer.h"
#include "platform/oracle/sql/SqlToken.h"

namespace {

const QString kMask = QStringLiteral("********");

class PasswordMasker
{
public:
    explicit PasswordMasker(const QString &sql)
        : m_tokens(tokenizeSql(sql))
    {
    }

    MaskedStatement run()
    {
        for (qsizetype i = 0; i < m_tokens.size(); ++i) {
            if (m_tokens[i].isWord(QLatin1StringView("IDENTIFIED")))
                maskIdentifiedBy(i);
            else if (m_tokens[i].kind == SqlToken::String)
                maskDynamicSql(m_tokens[i]);
        }
        // After IDENTIFIED BY: a "/" inside a password masked there is no CONNECT separator, as it is
        // none once the text is masked.
        maskCommand();
        QString text;
        for (const SqlToken &token : std::as_const(m_tokens))
            text += token.text;
        return {text, m_setsPassword};
    }

private:
    qsizetype nextSignificant(qsizetype i) const
    {
        do
            ++i;
        while (i < m_tokens.size() && m_tokens[i].kind == SqlToken::Space);
        return i;
    }

    bool wordAt(qsizetype i, QLatin1StringView word) const { return i < m_tokens.size() && m_tokens[i].isWord(word); }

    // A password as written: the run of tokens up to a blank, a comment or a separator (an unquoted password
    // with "!" or "#" in it is several tokens; text stuck to a quoted one goes with it). Returns the index
    // after it.
    qsizetype maskPassword(qsizetype i, QLatin1StringView alsoEndsIt = {})
    {
        if (i >= m_tokens.size())
            return i;
        m_setsPassword = true;
        if (m_tokens[i].kind == SqlToken::Bind)
            return i + 1;
        const auto endsIt = [&](const SqlToken &token) {
            return token.kind == SqlToken::Space || token.isOperator(QLatin1StringView(";"))
                   || token.isOperator(QLatin1StringView(",")) || token.isOperator(QLatin1StringView(")"))
                   || (!alsoEndsIt.isEmpty() && token.isOperator(alsoEndsIt));
        };
        // An unquoted password begins with a letter: a separator there ("by / x") is no password.
        if (endsIt(m_tokens[i]) || m_tokens[i].kind == SqlToken::Operator)
            return i;
        m_tokens[i].text = kMask;
        qsizetype next = i + 1;
        for (; next < m_tokens.size() && !endsIt(m_tokens[next]); ++next)
            m_tokens[next].text.clear();
        // A comment right after the password would be closed by the mask's last "*" ("********/*"),
        // and what it hid would read as text once the text is masked again.
        if (next < m_tokens.size() && m_tokens[next].text.startsWith(u'/'))
            m_tokens[i].text += u' ';
        return next;
    }

    void maskIdentifiedBy(qsizetype identified)
    {
        const qsizetype by = nextSignificant(identified);
        if (!wordAt(by, QLatin1StringView("BY")))
            return;
        m_setsPassword = true;
        qsizetype password = nextSignificant(by);
        if (wordAt(password, QLatin1StringView("VALUES")))
            password = nextSignificant(password);
        const qsizetype replace = nextSignificant(maskPassword(password) - 1);
        if (wordAt(replace, QLatin1StringView("REPLACE")))
            maskPassword(nextSignificant(replace));
    }

    // "execute immediate 'alter user x identified by y'": the literal is masked as a statement of its own.
    void maskDynamicSql(SqlToken &literal)
    {
        const QString value = literal.stringValue();
        if (!value.contains(QLatin1StringView("identified"), Qt::CaseInsensitive))
            return;
        const MaskedStatement inner = PasswordMasker(value).run();
        if (!inner.setsPassword)
            return;
        m_setsPassword = true;
        if (inner.text != value)
            literal.text = literalOf(literal.text, inner.text);
    }

    bool closesAComment(qsizetype from) const
    {
        for (qsizetype i = from; i < m_tokens.size(); ++i) {
            if (m_tokens[i].text.contains(QLatin1StringView("*/")))
                return true;
        }
        return false;
    }

    // A literal of the same form as `original` (plain, N, q-quoted) holding `value`; a q-quoted one whose
    // closing delimiter the value holds becomes a plain one.
    static QString literalOf(const QString &original, const QString &value)
    {
        const qsizetype q = original.indexOf(u'\'') - 1;
        if (q >= 0 && (original.at(q) == u'q' || original.at(q) == u'Q') && original.size() >= q + 3) {
            const QString opening = original.left(q + 3);
            const QString closing = closingQuoteDelimiter(opening.back()) + u'\'';
            if (!value.contains(closing))
                return opening + value + closing;
        }
        const QString prefix = original.startsWith(u'n') || original.startsWith(u'N') ? original.left(1) : QString();
        return prefix + u'\'' + QString(value).replace(u'\'', QLatin1StringView("''")) + u'\'';
    }

    // The script commands that carry passwords: CONN[ECT] user/password@db and PASSW[ORD] user new-password.
    void maskCommand()
    {
        const qsizetype command = nextSignificant(-1);
        if (wordAt(command, QLatin1StringView("CONNECT")) || wordAt(command, QLatin1StringView("CONN"))) {
            for (qsizetype i = command + 1; i < m_tokens.size(); ++i) {
                // "user/********" reads as the start of a comment: a password masked before.
                if (m_tokens[i].kind == SqlToken::Space && m_tokens[i].text.startsWith(u'/' + kMask))
                    return;
                if (m_tokens[i].isOperator(QLatin1StringView("/"))) {
                    const qsizetype after = maskPassword(i + 1, QLatin1StringView("@"));
                    // "/********" opens a comment: one that a later "*/" would close must not be opened.
                    if (after > i + 1 && closesAComment(after))
                        m_tokens[i + 1].text.prepend(u' ');
                    return;
                }
                if (m_tokens[i].isWord(QLatin1StringView("TO")))
                    return; // CONNECT TO of a database link is masked at its IDENTIFIED BY
            }
        } else if (wordAt(command, QLatin1StringView("PASSWORD")) || wordAt(command, QLatin1StringView("PASSW"))) {
            m_setsPassword = true;
            // The user is a name; what follows anything else is no password (nor is a mask).
            const qsizetype user = nextSignificant(command);
            const qsizetype rest = nextSignificant(user);
            if (rest >= m_tokens.size() || !m_tokens[user].isName())
                return;
            m_tokens[rest].text = kMask;
            for (qsizetype i = rest + 1; i < m_tokens.size(); ++i)
                m_tokens[i].text.clear();
        }
    }

    SqlTokens m_tokens;
    bool m_setsPassword = false;
};

} // namespace

namespace {

// Every password the masker finds follows IDENTIFIED or a leading CONNECT or PASSWORD; any other text
// is handed back as it is, without tokenizing it (a statement may run to megabytes).
bool maySetPassword(const QString &sql)
{
    if (sql.contains(QLatin1StringView("identified"), Qt::CaseInsensitive))
        return true;
    const SqlTokens first = leadingTokens(sql, 1);
    return !first.isEmpty() && first.front().isAnyWord({"CONNECT", "CONN", "PASSWORD", "PASSW"});
}

} // namespace

MaskedStatement MaskPasswordsOf(const QString &sql)
{
    if (!maySetPassword(sql))
        return {sql, false};
    return PasswordMasker(sql).run();
}
