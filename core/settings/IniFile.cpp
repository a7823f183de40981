#include "core/settings/IniFile.h"

#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/files/WholeFile.h"

#include <QFile>

#include <algorithm>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString caseKey(const QString &name)
{
    return name.toLower();
}

// Characters that would change the structure of the file, and "%" so that reading back is exact.
bool escapedInName(QChar c, qsizetype pos, bool key)
{
    if (c == u'%' || c == u'\r' || c == u'\n')
        return true;
    return key && (c == u'=' || (pos == 0 && (c == u';' || c == u'#' || c == u'[')));
}

QString escapedName(const QString &name, bool key)
{
    QString written;
    written.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (escapedInName(name[i], i, key))
            written += u'%' + QString::number(name[i].unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            written += name[i];
    }
    return written;
}

QString unescapedName(QStringView written, bool key)
{
    QString name;
    name.reserve(written.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (written[i] == u'%' && i + 2 < written.size()) {
            bool ok = false;
            const QChar c(written.mid(i + 1, 2).toUShort(&ok, 16));
            if (ok && escapedInName(c, name.size(), key)) {
                name += c;
                i += 2;
                continue;
            }
        }
        name += written[i];
    }
    return name;
}

} // namespace

IniFile IniFile::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    return parse(file.readAll());
}

IniFile IniFile::parse(const QByteArray &content)
{
    IniFile ini;
    std::size_t current = 0;
    const QString text = DecodeTextFileBytes(content);
    const qsizetype firstBreak = text.indexOf(u'\n');
    ini.m_crLf = firstBreak > 0 && text[firstBreak - 1] == u'\r';
    for (QStringView raw : QStringTokenizer(text, u'\n')) {
        // One CR before the LF ends the line in a CR LF file; any other CR belongs to the line.
        if (ini.m_crLf && raw.endsWith(u'\r'))
            raw.chop(1);
        const QStringView trimmed = raw.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QString name = unescapedName(trimmed.mid(1, trimmed.size() - 2).trimmed(), false);
            // A repeated section header continues the first section of that name.
            const Section *found = ini.findSection(name);
            current = found ? std::size_t(found - ini.m_sections.data()) : (ini.addSection(name), ini.m_sections.size() - 1);
            continue;
        }
        const qsizetype equals = raw.indexOf(u'=');
        const bool comment = trimmed.startsWith(u';') || trimmed.startsWith(u'#');
        std::vector<Line> &lines = ini.m_sections[current].lines;
        if (equals > 0 && !comment && !raw.left(equals).trimmed().isEmpty())
            lines.push_back({unescapedName(raw.left(equals).trimmed(), true), raw.mid(equals + 1).toString()});
        else
            lines.push_back({{}, raw.toString()});
    }
    return ini;
}

QByteArray IniFile::serialize() const
{
    // A line that ends in CR is written with CR LF, where reading takes exactly one CR off again.
    const bool lineEndsInCr = std::any_of(m_sections.cbegin(), m_sections.cend(), [](const Section &section) {
        return std::any_of(section.lines.cbegin(), section.lines.cend(),
                           [](const Line &line) { return line.value.endsWith(u'\r'); });
    });
    const QString lineEnd = m_crLf || lineEndsInCr ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const Section &section : m_sections) {
        if (!section.hasHeader && section.lines.empty())
            continue;
        if (!text.isEmpty())
            text += lineEnd;
        if (section.hasHeader)
            text += u'[' + escapedName(section.name, false) + u']' + lineEnd;
        for (const Line &line : section.lines)
            text += (line.key.isEmpty() ? line.value : escapedName(line.key, true) + u'=' + line.value) + lineEnd;
    }
    return text.toUtf8();
}

void IniFile::save(const QString &fileName) const
{
    WriteFileWhole(fileName, serialize());
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    const auto found = m_sectionIndex.constFind(caseKey(name));
    return found == m_sectionIndex.cend() ? nullptr : &m_sections[*found];
}

IniFile::Section &IniFile::addSection(const QString &name)
{
    m_sectionIndex.insert(caseKey(name), m_sections.size());
    return m_sections.emplace_back(Section{name, true, {}});
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    return const_cast<IniFile *>(this)->findSection(name);
}

const IniFile::Line *IniFile::findKey(const Section &section, const QString &key)
{
    for (const Line &line : section.lines)
        if (!line.key.isEmpty() && sameName(line.key, key))
            return &line;
    return nullptr;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const Section *found = findSection(section);
    return found && findKey(*found, key);
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *found = findSection(section);
    const Line *line = found ? findKey(*found, key) : nullptr;
    return line ? line->value : defaultValue;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &text)
{
    // One line per value: a line break inside would split the entry and corrupt the file.
    QString value = text;
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    Section *found = findSection(section);
    if (!found)
        found = &addSection(section);
    if (auto *line = const_cast<Line *>(findKey(*found, key)))
        line->value = value;
    else
        found->lines.push_back({key, value});
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const Section &section : m_sections)
        if (section.hasHeader)
            names << section.name;
    return names;
}

QStringList IniFile::keyNames(const QString &section) const
{
    QStringList names;
    if (const Section *found = findSection(section))
        for (const Line &line : found->lines)
            if (!line.key.isEmpty())
                names << line.key;
    return names;
}
