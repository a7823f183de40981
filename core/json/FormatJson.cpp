#include "core/json/FormatJson.h"

namespace {

// Deeper nesting is refused rather than risking the stack.
constexpr int kMaxDepth = 512;

// Reads one JSON text and writes it again indented; every token is copied as written.
class JsonPrettyPrinter
{
public:
    explicit JsonPrettyPrinter(QStringView text)
        : m_text(text)
    {
    }

    bool run()
    {
        skipBlanks();
        if (!value(0))
            return false;
        skipBlanks();
        return m_pos == m_text.size();
    }

    QString result() const { return m_out; }

private:
    bool value(int depth)
    {
        if (depth > kMaxDepth || atEnd())
            return false;
        const QChar c = peek();
        if (c == u'{')
            return container(depth, u'}', true);
        if (c == u'[')
            return container(depth, u']', false);
        if (c == u'"')
            return string();
        if (c == u'-' || c.isDigit())
            return number();
        return literal(u"true") || literal(u"false") || literal(u"null");
    }

    bool container(int depth, QChar close, bool isObject)
    {
        m_out += peek();
        ++m_pos;
        skipBlanks();
        if (consume(close)) {
            m_out += close;
            return true;
        }
        for (;;) {
            newLine(depth + 1);
            if (isObject && !member(depth + 1))
                return false;
            if (!isObject && !value(depth + 1))
                return false;
            skipBlanks();
            if (consume(u',')) {
                m_out += u',';
                skipBlanks();
                continue;
            }
            if (!consume(close))
                return false;
            newLine(depth);
            m_out += close;
            return true;
        }
    }

    bool member(int depth)
    {
        if (atEnd() || peek() != u'"' || !string())
            return false;
        skipBlanks();
        if (!consume(u':'))
            return false;
        m_out += QLatin1String(": ");
        skipBlanks();
        return value(depth);
    }

    bool string()
    {
        const qsizetype start = m_pos++;
        while (!atEnd()) {
            const QChar c = m_text[m_pos++];
            if (c == u'"') {
                m_out += m_text.mid(start, m_pos - start);
                return true;
            }
            if (c.unicode() < 0x20)
                return false;
            if (c == u'\\' && !escape())
                return false;
        }
        return false;
    }

    bool escape()
    {
        if (atEnd())
            return false;
        const QChar c = m_text[m_pos++];
        if (QStringView(u"\"\\/bfnrt").contains(c))
            return true;
        if (c != u'u')
            return false;
        for (int i = 0; i < 4; ++i) {
            if (atEnd() || !isHexDigit(m_text[m_pos++]))
                return false;
        }
        return true;
    }

    bool number()
    {
        const qsizetype start = m_pos;
        consume(u'-');
        if (!consume(u'0') && !digits())
            return false;
        if (consume(u'.') && !digits())
            return false;
        if (consume(u'e') || consume(u'E')) {
            if (!consume(u'+'))
                consume(u'-');
            if (!digits())
                return false;
        }
        m_out += m_text.mid(start, m_pos - start);
        return true;
    }

    bool digits()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && peek() >= u'0' && peek() <= u'9')
            ++m_pos;
        return m_pos > start;
    }

    bool literal(QStringView word)
    {
        if (!m_text.mid(m_pos).startsWith(word))
            return false;
        m_pos += word.size();
        m_out += word;
        return true;
    }

    static bool isHexDigit(QChar c)
    {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }

    void skipBlanks()
    {
        while (!atEnd() && (peek() == u' ' || peek() == u'\t' || peek() == u'\n' || peek() == u'\r'))
            ++m_pos;
    }

    bool consume(QChar c)
    {
        if (atEnd() || peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    void newLine(int depth)
    {
        m_out += u'\n';
        m_out += QString(2 * depth, u' ');
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return m_text[m_pos]; }

    QStringView m_text;
    qsizetype m_pos = 0;
    QString m_out;
};

} // namespace

bool FormatJson(const QString &InString, QString &OutString)
{
    if (InString.isEmpty())
        return true;
    JsonPrettyPrinter printer(InString);
    if (!printer.run())
        return false;
    OutString = printer.result();
    return true;
}
