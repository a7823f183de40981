#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One entry of a tnsnames.ora file: the aliases before "=" and the value after it.
struct TnsEntry
{
    QStringList aliases;
    QString descriptor; // compacted: comments dropped, no blanks around "(", ")" and "="
    QString file;
    int line = 0;
};

// A part of a file that could not be read; the entries around it are still used.
struct TnsProblem
{
    QString file;
    int line = 0;
    QString message;
};

// The aliases of a tnsnames.ora file and of the files it includes through IFILE.
class TnsNames
{
public:
    // Reads the file and every IFILE it names (relative names are taken from the including file's
    // folder), each file once. A missing or damaged file yields problems, never an exception; so do what
    // is not a regular file (a FIFO, a device) and what lies beyond 64 files or 8 MB in all, which are not
    // read. It may take long on a slow share: keep it off the GUI thread.
    static TnsNames readFile(const QString &path);

    // Parses text that came from fileName; IFILE lines are followed as in readFile.
    static TnsNames parse(const QString &text, const QString &fileName);

    const QList<TnsEntry> &entries() const { return m_entries; }
    const QList<TnsProblem> &problems() const { return m_problems; }

    // Every alias once, in file order; an alias defined twice keeps its first definition.
    QStringList aliases() const;
    // The descriptor of an alias, compared without regard to case.
    std::optional<QString> descriptor(const QString &alias) const;

private:
    friend class TnsNamesReader;

    QList<TnsEntry> m_entries;
    QList<TnsProblem> m_problems;
};
