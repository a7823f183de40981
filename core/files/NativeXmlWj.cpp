#include "core/files/NativeXmlWj.h"

#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/text/OneLineText.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace {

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

void parseElements(QStringView text, TXmlNodeWj &parent);

// Parses the element at the front of `text` and moves past it. Its content runs to the first end tag
// of its name: no element nests one of its own name, and written values hold no "<".
std::unique_ptr<TXmlNodeWj> parseElement(QStringView &text)
{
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
    text = text.mid(end + endTag.size());
    if (!content.contains(kOpenPrefix))
        return std::make_unique<TXmlNodeWj>(name, unescape(content));
    auto node = std::make_unique<TXmlNodeWj>(name);
    parseElements(content, *node);
    return node;
}

void parseElements(QStringView text, TXmlNodeWj &parent)
{
    while (!text.isEmpty())
        parent.NodeAdd(parseElement(text));
}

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
    m_root = std::make_unique<TXmlNodeWj>(QString());
    if (!text.contains(Prefix))
        return;
    QStringView rest(text);
    if (rest.startsWith(u"<?xml")) {
        const qsizetype declarationEnd = rest.indexOf(u'>');
        rest = declarationEnd < 0 ? QStringView() : rest.mid(declarationEnd + 1);
    }
    rest = rest.trimmed();
    auto root = parseElement(rest);
    if (!rest.trimmed().isEmpty())
        damaged(QStringLiteral("text follows the document"));
    m_root = std::move(root);
}

void TNativeXmlWj::SaveToFile(const QString &fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(toBytes()) < 0 || !file.commit())
        throw Error(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, file.errorString()));
}

void TNativeXmlWj::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, file.errorString()));
    parse(DecodeTextFileBytes(file.readAll()));
}
