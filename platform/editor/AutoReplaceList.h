#pragma once

#include <QList>
#include <QStringList>
#include <optional>

// The auto-replace list of the editors: entries "value=replacement", one per line. When the user
// ends a value with a blank or punctuation, the value is replaced.
class AutoReplaceList
{
public:
    struct Match
    {
        qsizetype length = 0; // characters of the typed value, ending where the text ends
        QString replacement;
    };

    // Lines without "=" or with an empty value are skipped; the first entry of a value counts.
    void setItems(const QStringList &lines);
    void setIgnoreCase(bool ignoreCase) { m_ignoreCase = ignoreCase; }
    // With it, a value typed in capitals is replaced in capitals and one typed with a capital first
    // letter gets a capital first letter.
    void setMaintainCase(bool maintainCase) { m_maintainCase = maintainCase; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Characters that end a value.
    static bool isTrigger(QChar c);

    // The longest value that `textBefore` ends with and that starts the text or follows a character
    // that cannot be part of a name; nullopt when none does.
    std::optional<Match> match(QStringView textBefore) const;

private:
    struct Entry
    {
        QString value;
        QString replacement;
    };

    QString withTypedCase(const Entry &entry, QStringView typed) const;

    QList<Entry> m_entries;
    bool m_ignoreCase = true;
    bool m_maintainCase = true;
};
