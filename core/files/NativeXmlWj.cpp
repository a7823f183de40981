/*
 * Converts a tree of named nodes to prefixed tags and back. toBytes descends the tree recursively
 * through write, while parse uses ElementReader, which keeps its own stack of open elements
 * instead of recursing. SaveToFile and LoadFromFile put file access around these two. parse builds
 * the new tree apart and stores it last, so damaged text leaves a document with an unnamed, empty
 * root and never half a tree.
 */
#include "core/files/NativeXmlWj.h"

#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/files/WholeFile.h"
#include "core/text/OneLineText.h"

#include <QFile>
#include <algorithm>

namespace {

// Must stay "<" followed by TNativeXmlWj::Prefix: start tags come from this constant, end tags
// from Prefix.
const QString kOpenPrefix = QStringLiteral("<tesmora_");

// One pass, so that "&amp;lt;" gives "&lt;" and not "<".
QString unescape(QStringView value)
{
    static const std::pair<QStringView, QChar> entities[] = {
        {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size();) {
        if (value[i] == u'&') {
            // An "&" that starts none of the five entities is copied as it stands, so "a & b"
            // comes out unchanged.
            const QStringView rest = value.mid(i);
            const auto entity = std::find_if(std::begin(entities), std::end(entities),
                                             [rest](const auto &e) { return rest.startsWith(e.first); });
            if (entity != std::end(entities)) {
                text += entity->second;
                i += entity->first.size();
                continue;
            }
        }
        text += value[i++];
    }
    return text;
}

// A node with children loses its own value here, as its content is either one or the other. A node
// "a" with a child "b" of value 1 gives "<tesmora_a><tesmora_b>1</tesmora_b></tesmora_a>".
void write(const TXmlNodeWj &node, QString &out)
{
    out += kOpenPrefix + node.Name() + QLatin1Char('>');
    if (node.Nodes().empty())
        out += GetXMLValidString(node.Value());
    for (const auto &child : node.Nodes())
        write(*child, out);
    out += QStringLiteral("</") + TNativeXmlWj::Prefix + node.Name() + QLatin1Char('>');
}

[[noreturn]] void damaged(const QString &detail)
{
    throw Error(QStringLiteral("The file is damaged: %1").arg(detail));
}

// Deeper than any file the program writes: a deeper one is damaged, not read into a deep tree.
constexpr int kMaxDepth = 64;

// Reads the elements of a document in one loop, however deep they nest. An element's content runs
// to the first end tag of its name within its parent's: no element nests one of its own name, and
// written values hold no "<".
class ElementReader
{
public:
    // Holds a view, not a copy: the text must outlive the reader and whatever rest() returns.
    explicit ElementReader(QStringView text) : m_text(text) {}

    // Each round works on the innermost open element: it either closes it, when the read position
    // has reached its end tag, or reads its next child. A root that holds just a value is never
    // opened, so the loop does not run for it.
    std::unique_ptr<TXmlNodeWj> read()
    {
        std::unique_ptr<TXmlNodeWj> root = element(m_text.size());
        while (!m_open.empty()) {
            // A copy, not a reference: element() below may push onto m_open, and a reallocation
            // would leave a reference dangling.
            const Open open = m_open.back();
            if (m_pos == open.contentEnd) {
                m_pos = open.after;
                m_open.pop_back();
                continue;
            }
            std::unique_ptr<TXmlNodeWj> child = element(open.contentEnd);
            open.node->NodeAdd(std::move(child));
        }
        m_rest = m_text.mid(m_pos);
        return root;
    }

    // What follows the document.
    QStringView rest() const { return m_rest; }

private:
    struct Open
    {
        TXmlNodeWj *node;
        qsizetype contentEnd; // where its end tag starts
        qsizetype after;      // past its end tag
    };

    // The element at the read position, ending before `limit`: a value is read whole, an element
    // with children stays open until its content is read.
    std::unique_ptr<TXmlNodeWj> element(qsizetype limit)
    {
        // Cut at the parent's end tag, so that a child whose own end is missing cannot borrow one
        // from further on. The positions found below count from m_pos, not from the start of the
        // document.
        const QStringView text = m_text.mid(m_pos, limit - m_pos);
        // Nothing is skipped between elements, so even a blank or line break between two children
        // counts as damage.
        if (!text.startsWith(kOpenPrefix))
            damaged(QStringLiteral("unexpected text \"%1\"").arg(text.left(40).toString()));
        const qsizetype tagEnd = text.indexOf(u'>');
        if (tagEnd < 0)
            damaged(QStringLiteral("an element tag is not closed"));
        const QString name = text.mid(kOpenPrefix.size(), tagEnd - kOpenPrefix.size()).toString();
        const QString endTag = QStringLiteral("</") + TNativeXmlWj::Prefix + name + QLatin1Char('>');
        const qsizetype end = text.indexOf(endTag, tagEnd + 1);
        if (end < 0)
            damaged(QStringLiteral("the element \"%1\" has no end").arg(name));
        const QStringView content = text.mid(tagEnd + 1, end - tagEnd - 1);
        // For "<tesmora_a>1</tesmora_a>" read at position 0, tagEnd is 10, end is 12 and the end
        // tag has 12 characters, which gives 24, the position just past the element.
        const qsizetype after = m_pos + end + endTag.size();
        if (!content.contains(kOpenPrefix)) {
            m_pos = after;
            return std::make_unique<TXmlNodeWj>(name, unescape(content));
        }
        // Counts the open elements, that is those with children: the 65th is refused, while a
        // plain value inside the 64th still reads.
        if (m_open.size() >= size_t(kMaxDepth))
            damaged(QStringLiteral("elements nest deeper than %1 levels").arg(kMaxDepth));
        auto node = std::make_unique<TXmlNodeWj>(name);
        // The raw pointer stays good when the caller moves the node into its parent, because only
        // the owning pointer moves. Pushing it here makes the next round of read() fill this
        // element.
        m_open.push_back({node.get(), m_pos + end, after});
        m_pos += tagEnd + 1;
        return node;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    std::vector<Open> m_open;
    QStringView m_rest;
};

} // namespace

TXmlNodeWj::TXmlNodeWj(QString name, QString value)
    : m_name(std::move(name))
    , m_value(std::move(value))
{
}

const TXmlNodeWj *TXmlNodeWj::NodeByName(const QString &name) const
{
    for (const auto &node : m_nodes) {
        if (node->Name().compare(name, Qt::CaseInsensitive) == 0)
            return node.get();
    }
    return nullptr;
}

QString TXmlNodeWj::ValueOf(const QString &name) const
{
    const TXmlNodeWj *node = NodeByName(name);
    return node ? node->Value() : QString();
}

qint64 TXmlNodeWj::GetValueAsInt64() const
{
    return m_value.trimmed().toLongLong();
}

// The returned reference survives later additions: the vector holds pointers, so its growth moves
// those and not the nodes.
TXmlNodeWj &TXmlNodeWj::NodeAdd(std::unique_ptr<TXmlNodeWj> node)
{
    m_nodes.push_back(std::move(node));
    return *m_nodes.back();
}

TXmlNodeWj &TXmlNodeWj::NodeAddText(const QString &name, const QString &value)
{
    return NodeAdd(std::make_unique<TXmlNodeWj>(name, value));
}

TXmlNodeWj &TXmlNodeWj::NodeAddText(const QString &name, qint64 value)
{
    return NodeAddText(name, QString::number(value));
}

TNativeXmlWj::TNativeXmlWj(const QString &rootName)
    : m_root(std::make_unique<TXmlNodeWj>(rootName))
{
}

QByteArray TNativeXmlWj::toBytes() const
{
    QString text;
    write(*m_root, text);
    text += QStringLiteral("\r\n");
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

void TNativeXmlWj::parse(const QString &text)
{
    // Reset before any check, so that nothing of a former document remains. Text without the
    // prefix, an empty file for one, then gives an empty document and no error.
    m_root = std::make_unique<TXmlNodeWj>(QString());
    if (!text.contains(Prefix))
        return;
    QStringView rest(text);
    if (rest.startsWith(u"<?xml")) {
        const qsizetype declarationEnd = rest.indexOf(u'>');
        // A declaration that is never closed leaves nothing to read, which the reader then reports
        // as damage.
        rest = declarationEnd < 0 ? QStringView() : rest.mid(declarationEnd + 1);
    }
    ElementReader reader(rest.trimmed());
    std::unique_ptr<TXmlNodeWj> root = reader.read();
    if (!reader.rest().trimmed().isEmpty())
        damaged(QStringLiteral("text follows the document"));
    m_root = std::move(root);
}

void TNativeXmlWj::SaveToFile(const QString &fileName, FileAccess access) const
{
    WriteFileWhole(fileName, toBytes(), access);
}

void TNativeXmlWj::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, file.errorString()));
    parse(DecodeTextFileBytes(file.readAll()));
}
