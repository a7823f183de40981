/*
 * Turns markup or JSON text into a tree of captioned nodes whose offsets lead back into the text.
 * Markup is scanned by a loop that jumps from one < to the next and keeps the open elements on a
 * TreeBuilder stack; JSON goes through JsonReader, whose methods share one cursor that moves only
 * forward. Both limit nesting by kStructureDepthLimit, and neither reports errors: broken input
 * yields whatever tree could be built.
 */
#include "sqlwindows/valueeditor/TextStructure.h"

#include <QSet>

namespace {

constexpr qsizetype kValueShown = 60;

// Line breaks and runs of blanks become single spaces before the cut, so a caption stays on one
// line. A value of 75 characters keeps its first 60 and gets three dots, 63 in all.
QString shortened(QString value)
{
    value = value.simplified();
    return value.size() > kValueShown ? value.left(kValueShown) + QStringLiteral("...") : value;
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u':' || c == u'-' || c == u'.';
}

// Builds a tree from opens and closes without recursion.
class TreeBuilder
{
public:
    // The root holder collects the top-level nodes, so m_open stays one longer than m_names and
    // m_open.last() exists even with no element open.
    TreeBuilder() { m_open.append(TextStructureNode{}); }

    // False when the tree is as deep as it may go: the node is then added as a leaf.
    bool open(TextStructureNode node, const QString &name)
    {
        // With 200 elements open the size is 201, the root holder included, and the next element
        // becomes a leaf.
        if (m_open.size() > kStructureDepthLimit) {
            leaf(std::move(node));
            return false;
        }
        m_open.append(std::move(node));
        m_names.append(name);
        return true;
    }

    void leaf(TextStructureNode node) { m_open.last().children.append(std::move(node)); }

    // Ends the nearest open node named `name` and those opened inside it; nothing when none is open.
    void close(const QString &name)
    {
        // With a, b and c open, closing b stops the search at index 1; the inner loop then ends c
        // and b, and a stays open.
        for (qsizetype at = m_names.size() - 1; at >= 0; --at) {
            if (m_names.at(at).compare(name, Qt::CaseInsensitive) == 0) {
                while (m_names.size() > at)
                    closeLast();
                return;
            }
        }
    }

    void closeLast()
    {
        if (m_names.isEmpty())
            return;
        m_names.removeLast();
        // The finished node leaves the stack first, so that last() is then its parent.
        TextStructureNode done = m_open.takeLast();
        m_open.last().children.append(std::move(done));
    }

    QList<TextStructureNode> take()
    {
        // Elements still open at the end of the text must be ended here, or they and their
        // children would be missing from the result. The children are moved out, so the builder is
        // spent afterwards.
        while (!m_names.isEmpty())
            closeLast();
        return std::move(m_open.first().children);
    }

private:
    QList<TextStructureNode> m_open; // the root holder first
    QStringList m_names;
};

// Without the end mark the result is the text's size, from where the caller's next search for <
// finds nothing and the scan ends.
qsizetype skipPast(const QString &text, qsizetype from, QLatin1StringView end)
{
    const qsizetype at = text.indexOf(end, from);
    return at < 0 ? text.size() : at + end.size();
}

bool isHtmlEmptyElement(const QString &name)
{
    static const QSet<QString> names{QStringLiteral("area"),  QStringLiteral("base"),   QStringLiteral("br"),
                                     QStringLiteral("col"),   QStringLiteral("embed"),  QStringLiteral("hr"),
                                     QStringLiteral("img"),   QStringLiteral("input"),  QStringLiteral("link"),
                                     QStringLiteral("meta"),  QStringLiteral("param"),  QStringLiteral("source"),
                                     QStringLiteral("track"), QStringLiteral("wbr")};
    return names.contains(name.toLower());
}

// JSON, read by recursive descent as deep as the limit allows; deeper values are passed over.
class JsonReader
{
public:
    explicit JsonReader(const QString &text) : m_text(text) {}

    QList<TextStructureNode> read()
    {
        skipBlanks();
        if (m_at >= m_text.size())
            return {};
        // Only the first value is read; text after it is not looked at.
        QList<TextStructureNode> roots;
        roots.append(value(QString(), 0));
        return roots;
    }

private:
    void skipBlanks()
    {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace())
            ++m_at;
    }

    QString string()
    {
        QString result;
        ++m_at; // the opening quote
        while (m_at < m_text.size() && m_text.at(m_at) != u'"') {
            // The character after a backslash is taken untested, so an escaped quote does not end
            // the string.
            if (m_text.at(m_at) == u'\\' && m_at + 1 < m_text.size())
                ++m_at;
            result += m_text.at(m_at++);
        }
        // After an unterminated string the cursor stands one past the text's size, so end checks
        // must use >= and not ==.
        ++m_at;
        return result;
    }

    QString scalar()
    {
        if (m_text.at(m_at) == u'"')
            return u'"' + string() + u'"';
        const qsizetype start = m_at;
        // The cursor stays on the character that ends the scalar, because value() still has to see
        // a comma or closing bracket.
        while (m_at < m_text.size() && !QStringLiteral(",]}").contains(m_text.at(m_at)) && !m_text.at(m_at).isSpace())
            ++m_at;
        return m_text.mid(start, m_at - start);
    }

    // Passes over a value too deep to list, counting brackets without recursion.
    void skipValue()
    {
        int depth = 0;
        // Called with the cursor on an opening bracket, so depth is 1 after the first round and
        // the loop ends behind the matching close.
        do {
            if (m_at >= m_text.size())
                return;
            const QChar c = m_text.at(m_at);
            if (c == u'"') {
                // A string is read whole because brackets inside it must not count.
                string();
                continue;
            }
            if (c == u'{' || c == u'[')
                ++depth;
            else if (c == u'}' || c == u']')
                --depth;
            ++m_at;
        } while (depth > 0);
    }

    // The caller must have passed the blanks and checked for the end of the text. For an object
    // whose member a holds [1, 2], the root is captioned {}, its child a: [], and that child's
    // items [0]: 1 and [1]: 2.
    TextStructureNode value(const QString &label, int depth)
    {
        TextStructureNode node;
        // For an object's member this is where the value starts, not the name.
        node.offset = m_at;
        const QString prefix = label.isEmpty() ? QString() : label + QStringLiteral(": ");
        const QChar c = m_text.at(m_at);
        if (c != u'{' && c != u'[') {
            node.caption = prefix + shortened(scalar());
            return node;
        }
        const bool object = c == u'{';
        node.caption = prefix + (object ? QStringLiteral("{}") : QStringLiteral("[]"));
        if (depth >= kStructureDepthLimit) {
            skipValue();
            return node;
        }
        ++m_at;
        int index = 0;
        // Every round consumes a character or returns, so damaged text cannot keep the loop going.
        while (true) {
            skipBlanks();
            if (m_at >= m_text.size())
                return node;
            const QChar next = m_text.at(m_at);
            if (next == u'}' || next == u']') {
                ++m_at;
                return node;
            }
            // Commas are passed over without counting, so [1,,2] still numbers its items 0 and 1.
            if (next == u',') {
                ++m_at;
                continue;
            }
            QString itemLabel = QStringLiteral("[%1]").arg(index++);
            if (object) {
                if (next != u'"')
                    return node; // damaged: what was read stays
                itemLabel = string();
                skipBlanks();
                if (m_at < m_text.size() && m_text.at(m_at) == u':')
                    ++m_at;
                skipBlanks();
                if (m_at >= m_text.size())
                    return node;
            }
            node.children.append(value(itemLabel, depth + 1));
        }
    }

    // Held by reference: the text must outlive the reader.
    const QString &m_text;
    qsizetype m_at = 0;
};

} // namespace

QList<TextStructureNode> MarkupStructure(const QString &text, bool html)
{
    TreeBuilder tree;
    const qsizetype size = text.size();
    qsizetype at = 0;
    while ((at = text.indexOf(u'<', at)) >= 0) {
        const QStringView rest = QStringView(text).mid(at);
        // Comments and CDATA are tested before the general <! case, which ends at the first > and
        // would stop inside a comment that contains one.
        if (rest.startsWith(QLatin1StringView("<!--"))) {
            at = skipPast(text, at + 4, QLatin1StringView("-->"));
            continue;
        }
        if (rest.startsWith(QLatin1StringView("<![CDATA["))) {
            at = skipPast(text, at + 9, QLatin1StringView("]]>"));
            continue;
        }
        if (rest.startsWith(QLatin1StringView("<!")) || rest.startsWith(QLatin1StringView("<?"))) {
            at = skipPast(text, at + 2, QLatin1StringView(">"));
            continue;
        }
        const bool closing = rest.startsWith(QLatin1StringView("</"));
        qsizetype nameEnd = at + (closing ? 2 : 1);
        const qsizetype nameStart = nameEnd;
        while (nameEnd < size && isNameChar(text.at(nameEnd)))
            ++nameEnd;
        const QString name = text.mid(nameStart, nameEnd - nameStart);
        // A < followed by a blank, as in a < b, is plain text; stepping one character on keeps the
        // search from finding it again.
        if (name.isEmpty()) {
            ++at;
            continue;
        }
        if (closing) {
            tree.close(name);
            at = skipPast(text, nameEnd, QLatin1StringView(">"));
            continue;
        }

        TextStructureNode element{name, at, {}};
        qsizetype i = nameEnd;
        bool selfClosing = false;
        // Quoted values are taken whole, so a > inside title="x > y" does not end the tag.
        while (i < size) {
            const QChar c = text.at(i);
            if (c == u'>') {
                ++i;
                break;
            }
            if (c == u'/' && i + 1 < size && text.at(i + 1) == u'>') {
                selfClosing = true;
                i += 2;
                break;
            }
            if (!isNameChar(c)) {
                ++i;
                continue;
            }
            const qsizetype attributeAt = i;
            while (i < size && isNameChar(text.at(i)))
                ++i;
            const QString attribute = text.mid(attributeAt, i - attributeAt);
            while (i < size && text.at(i).isSpace())
                ++i;
            QString value;
            if (i < size && text.at(i) == u'=') {
                ++i;
                while (i < size && text.at(i).isSpace())
                    ++i;
                if (i < size && (text.at(i) == u'"' || text.at(i) == u'\'')) {
                    const QChar quote = text.at(i);
                    // An unclosed quote takes the rest of the text as the value, which also ends
                    // the tag and the scan.
                    const qsizetype end = text.indexOf(quote, i + 1);
                    value = text.mid(i + 1, (end < 0 ? size : end) - i - 1);
                    i = end < 0 ? size : end + 1;
                } else {
                    const qsizetype valueAt = i;
                    // A slash ends an unquoted value only when > follows, so href=/a/b keeps its
                    // slashes.
                    while (i < size && !text.at(i).isSpace() && text.at(i) != u'>'
                           && !(text.at(i) == u'/' && i + 1 < size && text.at(i + 1) == u'>'))
                        ++i;
                    value = text.mid(valueAt, i - valueAt);
                }
            }
            element.children.append({u'@' + attribute + QStringLiteral(" = ") + shortened(value), attributeAt, {}});
        }
        at = i;
        if (selfClosing || (html && isHtmlEmptyElement(name))) {
            tree.leaf(std::move(element));
            continue;
        }
        const bool rawText = html && (name.compare(QLatin1String("script"), Qt::CaseInsensitive) == 0
                                      || name.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0);
        // open() stands first in the condition because it must run for each element reaching this
        // point, not only for script and style.
        if (tree.open(std::move(element), name) && rawText) {
            // A script's or style's text holds no elements.
            const qsizetype end = text.indexOf(QStringLiteral("</") + name, at, Qt::CaseInsensitive);
            // The scan resumes on the close tag itself, so the next round ends the element through
            // tree.close().
            at = end < 0 ? size : end;
        }
    }
    return tree.take();
}

QList<TextStructureNode> JsonStructure(const QString &text)
{
    return JsonReader(text).read();
}
