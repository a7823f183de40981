#pragma once

#include <QString>

#include <memory>
#include <vector>

class TTextsStoreItemsEh;

// One named text of a store. Names are unique in their collection, compared without regard to case.
class TTextsStoreItemEh
{
public:
    const QString &Name() const { return m_name; }
    // Raises when another item of the collection already has the name in any letter case.
    void SetName(const QString &name);

    QString Data;

    // Copies name and text.
    void Assign(const TTextsStoreItemEh &source);

private:
    friend class TTextsStoreItemsEh;
    explicit TTextsStoreItemEh(TTextsStoreItemsEh &collection) : m_collection(collection) {}

    TTextsStoreItemsEh &m_collection;
    QString m_name;
};

class TTextsStoreItemsEh
{
public:
    TTextsStoreItemsEh() = default;
    TTextsStoreItemsEh(const TTextsStoreItemsEh &) = delete;
    TTextsStoreItemsEh &operator=(const TTextsStoreItemsEh &) = delete;

    // A new item at the end; raises when the name is taken.
    TTextsStoreItemEh &Add(const QString &name, const QString &data);

    int Count() const { return int(m_items.size()); }
    TTextsStoreItemEh &Item(int index) { return *m_items.at(index); }
    const TTextsStoreItemEh &Item(int index) const { return *m_items.at(index); }

    // The first item, in collection order, with that name in any letter case; nullptr when none.
    const TTextsStoreItemEh *FindTextsStoreItem(const QString &ItemName) const;

    // The text unchanged; raises "TextsStoreItems '<name>' does not exist!" for an unknown name.
    QString GetText(const QString &ItemName) const;

    // Makes this collection a copy of the other, item by item.
    void Assign(const TTextsStoreItemsEh &source);

private:
    friend class TTextsStoreItemEh;
    void checkNameFree(const QString &name, const TTextsStoreItemEh *renamed) const;

    std::vector<std::unique_ptr<TTextsStoreItemEh>> m_items;
};

// A store of named SQL texts, loaded from a folder of "<Name>.sql" files (the built-in ones from the
// program's resources).
class TTextsStoreEh
{
public:
    // The folder of the session data module's texts among the program's resources.
    static QString BuiltInTextsFolder();

    // Adds one item per "*.sql" file of the folder, named by the file's base name, in file-name order;
    // raises on an unreadable folder or file and on a duplicate name.
    void LoadFromFolder(const QString &folder);

    TTextsStoreItemsEh TextsCollection;

    QString GetText(const QString &ItemName) const { return TextsCollection.GetText(ItemName); }

    // The text trimmed and compacted for execution; an all-blank text gives the empty string.
    QString GetMinSQL(const QString &ItemName) const;

    static QString MinimizeSQL(const QString &ASQL);
};
