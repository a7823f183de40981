#pragma once

#include "core/objects/ObjectTypeWj.h"
#include "objects/browser/FolderLoad.h"

#include <QStringList>

// The objects the user opened or queried, newest first, as "TYPE;OWNER;NAME" entries without
// duplicates (compared ignoring case). Kept in "ListRecentObjects.dat".
class RecentObjects
{
public:
    static QString GetIniFileListRecentObjects();

    const QStringList &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Puts the object at the top; trims the oldest entries to make room within `maximum`.
    void add(TObjectTypeWj type, const QString &owner, const QString &name, int maximum);

    // Replaces the list by the file's lines when the file exists; a damaged file raises and changes nothing.
    void LoadListRecentObjects(const QString &path);
    void SaveListRecentObjects(const QString &path) const;

    // The statement that finds the entries' objects in the dictionary; empty without entries.
    QString statement() const;
    // The nodes for the rows the statement returned, in list order; entries without a row are skipped.
    QList<NodeSpec> nodes(const FolderRows &rows, const std::function<QString(const QString &, const QString &)>
                                                      &caption) const;

    static QString entry(TObjectTypeWj type, const QString &owner, const QString &name);
    struct Parts
    {
        QString type, owner, name;
    };
    static Parts split(const QString &entry);

private:
    QStringList m_entries;
};
