#include "core/settings/IniFile.h"

#include "core/errors/Error.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// UTF-8 with or without a byte-order mark; anything else is taken as the legacy 8-bit code page.
QString decode(const QByteArray &content)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(content);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    QStringDecoder legacy("windows-1252");
    if (legacy.isValid())
        return legacy.decode(content);
    return QString::fromLatin1(content);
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
    ini.m_sections.push_back({});
    Section *current = &ini.m_sections.back();
    const QString text = decode(content);
    for (QStringView raw : QStringTokenizer(text, u'\n')) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const QStringView trimmed = raw.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed().toString();
            // A repeated section header continues the first section of that name.
            current = ini.findSection(name);
            if (!current) {
                ini.m_sections.push_back({name, {}});
                current = &ini.m_sections.back();
            }
            continue;
        }
        const qsizetype equals = raw.indexOf(u'=');
        const bool comment = trimmed.startsWith(u';') || trimmed.startsWith(u'#');
        if (equals > 0 && !comment && !raw.left(equals).trimmed().isEmpty())
            current->lines.push_back({raw.left(equals).trimmed().toString(), raw.mid(equals + 1).toString()});
        else
            current->lines.push_back({{}, raw.toString()});
    }
    return ini;
}

QByteArray IniFile::serialize() const
{
    QString text;
    for (const Section &section : m_sections) {
        if (section.name.isEmpty() && section.lines.empty())
            continue;
        if (!text.isEmpty())
            text += u'\n';
        if (!section.name.isEmpty())
            text += u'[' + section.name + u"]\n";
        for (const Line &line : section.lines)
            text += (line.key.isEmpty() ? line.value : line.key + u'=' + line.value) + u'\n';
    }
    return text.toUtf8();
}

void IniFile::save(const QString &fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(serialize()) < 0 || !file.commit())
        throw Error(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString()));
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    for (Section &section : m_sections)
        if (!section.name.isEmpty() && sameName(section.name, name))
            return &section;
    return nullptr;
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
    if (!found) {
        m_sections.push_back({section, {}});
        found = &m_sections.back();
    }
    if (auto *line = const_cast<Line *>(findKey(*found, key)))
        line->value = value;
    else
        found->lines.push_back({key, value});
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const Section &section : m_sections)
        if (!section.name.isEmpty())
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
