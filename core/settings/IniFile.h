#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// An INI file held in memory. Section and key names compare without regard to case; the order of
// sections and keys is kept, and so is everything the program does not know (other sections, other
// keys, comment lines), so that a read-modify-write cycle loses nothing. A file read with CR LF line
// ends is written with them. Names are written so that none can change the file's structure: "%",
// line breaks, and in keys "=" and a leading ";", "#" or "[" are written as %XX and read back.
class IniFile
{
public:
    IniFile() = default;

    // Reads a file; an absent file reads as empty. A file that exists but cannot be read is an Error.
    static IniFile load(const QString &fileName);
    static IniFile parse(const QByteArray &content);

    // Writes the whole file in one piece (atomically); failure is an Error naming the file.
    void save(const QString &fileName) const;
    QByteArray serialize() const;

    bool contains(const QString &section, const QString &key) const;
    // The value of the first matching key, or defaultValue when there is none.
    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Replaces the first matching key; otherwise appends the key, and the section when it is new.
    void setValue(const QString &section, const QString &key, const QString &value);

    QStringList sectionNames() const;
    QStringList keyNames(const QString &section) const;

private:
    struct Line
    {
        QString key;   // empty for a line that is not key=value (comment, stray text): kept as it stands
        QString value; // the value, or the whole line when key is empty
    };
    struct Section
    {
        QString name;
        bool hasHeader = true; // false for the lines before any section header; "[]" names a section ""
        std::vector<Line> lines;
    };

    Section *findSection(const QString &name);
    const Section *findSection(const QString &name) const;
    Section &addSection(const QString &name);
    static const Line *findKey(const Section &section, const QString &key);

    std::vector<Section> m_sections{Section{{}, false, {}}};
    QHash<QString, std::size_t> m_sectionIndex; // by lower-case name, so that reading stays linear
    bool m_crLf = false;
};
