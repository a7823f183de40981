#include "core/data/MemTableXml.h"

#include "core/errors/Error.h"
#include "core/text/OneLineText.h"
#include "platform/data/FieldValue.h"
#include "platform/data/MemTable.h"

#include <algorithm>

namespace {

const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
const QString lineBreak = QStringLiteral("\r\n");

QString unescaped(QString text)
{
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&")); // last, so "&amp;lt;" stays "&lt;"
    return text;
}

// Every bare LF and bare CR becomes CR LF.
QString withCrLf(const QString &text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString result;
    result.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            result += lineBreak;
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            result += lineBreak;
        } else {
            result += c;
        }
    }
    return result;
}

void appendElement(QString &xml, const QString &name, const QString &value)
{
    xml += u'<' + name + u'>' + value + QStringLiteral("</") + name + u'>';
}

// One record of the file, as the text of each field of the load list (null when absent).
using RawRecord = QList<QString>;

class XmlCutter
{
public:
    XmlCutter(const QString &text, const QString &source)
        : m_text(text)
        , m_source(source)
    {
    }

    [[noreturn]] void damaged(const QString &reason) const
    {
        throw Error(QStringLiteral("The file \"%1\" is damaged: %2.").arg(m_source, reason));
    }

    // The text between `<tag>` and the next `</tag>` of `within`, from `from`; std::nullopt when
    // no opening tag follows.
    std::optional<QStringView> element(QStringView within, const QString &tag, qsizetype &from) const
    {
        const QString open = u'<' + tag + u'>';
        const QString close = QStringLiteral("</") + tag + u'>';
        const qsizetype start = within.indexOf(open, from);
        if (start < 0)
            return std::nullopt;
        const qsizetype end = within.indexOf(close, start + open.size());
        if (end < 0)
            damaged(QStringLiteral("the element \"%1\" is not closed").arg(tag));
        from = end + close.size();
        return within.mid(start + open.size(), end - start - open.size());
    }

    const QString &text() const { return m_text; }

private:
    const QString &m_text;
    const QString &m_source;
};

} // namespace

QString MemTableXmlText(const DataSet &table)
{
    QString xml = declaration + lineBreak + QStringLiteral("<memtableeh><fields>");
    for (int i = 0; i < table.fieldCount(); ++i) {
        const Field &field = table.field(i);
        xml += QStringLiteral("<field>");
        appendElement(xml, QStringLiteral("fieldname"), GetXMLValidString(field.name()));
        appendElement(xml, QStringLiteral("datatype"), fieldKindTypeName(field.kind()));
        appendElement(xml, QStringLiteral("size"), QString::number(field.size()));
        xml += QStringLiteral("</field>");
    }
    xml += QStringLiteral("</fields>");
    const int rows = table.recordCount();
    for (int row = 0; row < rows; ++row) {
        xml += QStringLiteral("<record>");
        for (int i = 0; i < table.fieldCount(); ++i) {
            const QString value = storageText(table.field(i).kind(), table.valueAt(row, i));
            if (!value.isEmpty())
                appendElement(xml, table.field(i).name(), GetXMLValidString(withCrLf(value)));
        }
        xml += QStringLiteral("</record>");
    }
    xml += QStringLiteral("</memtableeh>") + lineBreak;
    return xml;
}

void ReadMemTableXmlText(MemTable &table, const QString &text, const QString &source)
{
    const XmlCutter cut(text, source);
    const QStringView all(text);
    qsizetype position = 0;
    const auto document = cut.element(all, QStringLiteral("memtableeh"), position);
    if (!document)
        cut.damaged(QStringLiteral("it holds no \"memtableeh\" element"));
    if (!all.mid(position).trimmed().isEmpty())
        cut.damaged(QStringLiteral("text follows the \"memtableeh\" element"));

    position = 0;
    const auto fieldsBlock = cut.element(*document, QStringLiteral("fields"), position);
    if (!fieldsBlock)
        cut.damaged(QStringLiteral("it holds no \"fields\" element"));
    // The table's field and the element name the file uses for it (the file may differ in case).
    QList<std::pair<const Field *, QString>> loaded;
    qsizetype fieldPosition = 0;
    while (const auto fieldElement = cut.element(*fieldsBlock, QStringLiteral("field"), fieldPosition)) {
        qsizetype namePosition = 0;
        const auto name = cut.element(*fieldElement, QStringLiteral("fieldname"), namePosition);
        if (!name)
            continue;
        const QString fileName = unescaped(name->toString());
        const Field *field = table.findField(fileName);
        const bool known = std::any_of(loaded.cbegin(), loaded.cend(), [&](const auto &l) { return l.first == field; });
        if (field && !known)
            loaded.append({field, fileName});
    }

    // Everything is cut out and checked before the table changes, so that a damaged file costs nothing.
    QList<RawRecord> records;
    const QString recordOpen = QStringLiteral("<record>");
    while (const auto record = cut.element(*document, QStringLiteral("record"), position)) {
        if (record->contains(recordOpen))
            cut.damaged(QStringLiteral("a \"record\" element is not closed"));
        if (loaded.isEmpty())
            continue;
        RawRecord raw;
        bool anyValue = false;
        for (const auto &[field, fileName] : loaded) {
            qsizetype valuePosition = 0;
            const auto value = cut.element(*record, fileName, valuePosition);
            // Line breaks as the writer writes them, so that a value read, written and read again is the same.
            raw.append(value && !value->isEmpty() ? withCrLf(unescaped(value->toString())) : QString());
            anyValue = anyValue || !raw.last().isEmpty();
        }
        if (anyValue)
            records.append(raw);
    }

    table.close();
    table.open();
    ControlsDisabled quiet(table);
    for (const RawRecord &raw : records) {
        QVariantList values(table.fieldCount());
        for (qsizetype i = 0; i < loaded.size(); ++i) {
            if (raw[i].isEmpty())
                continue;
            const Field &field = *loaded[i].first;
            const FieldKind kind = field.kind();
            auto value = parseStorageText(kind, raw[i]);
            if (!value)
                value = parseDisplayText(kind, raw[i]);
            values[field.index()] = value.value_or(QVariant()); // a value that does not convert stays null
        }
        // A record whose values all failed to convert is blank, as a blank record of the file is: saving it
        // would write an empty record that the next read drops.
        if (std::all_of(values.cbegin(), values.cend(), [](const QVariant &value) { return value.isNull(); }))
            continue;
        table.appendRow(values);
    }
    table.first();
}
