#include "core/texts/TextsStore.h"

#include "core/errors/Error.h"
#include "core/texts/SqlCompaction.h"

#include <QDir>
#include <QFile>

void TTextsStoreItemEh::SetName(const QString &name)
{
    m_collection.checkNameFree(name, this);
    m_name = name;
}

void TTextsStoreItemEh::Assign(const TTextsStoreItemEh &source)
{
    SetName(source.Name());
    Data = source.Data;
}

void TTextsStoreItemsEh::checkNameFree(const QString &name, const TTextsStoreItemEh *renamed) const
{
    if (renamed && renamed->Name().compare(name, Qt::CaseInsensitive) == 0)
        return;
    if (FindTextsStoreItem(name))
        throw Error(QStringLiteral("TextsStoreItems '%1' already exist!").arg(name));
}

TTextsStoreItemEh &TTextsStoreItemsEh::Add(const QString &name, const QString &data)
{
    checkNameFree(name, nullptr);
    auto item = std::unique_ptr<TTextsStoreItemEh>(new TTextsStoreItemEh(*this));
    item->m_name = name;
    item->Data = data;
    m_items.push_back(std::move(item));
    return *m_items.back();
}

const TTextsStoreItemEh *TTextsStoreItemsEh::FindTextsStoreItem(const QString &ItemName) const
{
    for (const auto &item : m_items)
        if (item->Name().compare(ItemName, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

QString TTextsStoreItemsEh::GetText(const QString &ItemName) const
{
    if (const TTextsStoreItemEh *item = FindTextsStoreItem(ItemName))
        return item->Data;
    throw Error(QStringLiteral("TextsStoreItems '%1' does not exist!").arg(ItemName));
}

void TTextsStoreItemsEh::Assign(const TTextsStoreItemsEh &source)
{
    if (&source == this)
        return;
    m_items.clear();
    for (const auto &item : source.m_items)
        Add(item->Name(), item->Data);
}

QString TTextsStoreEh::BuiltInTextsFolder()
{
    return QStringLiteral(":/sqltexts");
}

void TTextsStoreEh::LoadFromFolder(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw Error(QStringLiteral("The folder of SQL texts \"%1\" does not exist.").arg(folder));
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &fileName : files) {
        QFile file(dir.filePath(fileName));
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Cannot read the SQL text \"%1\": %2").arg(file.fileName(), file.errorString()));
        TextsCollection.Add(QFileInfo(fileName).completeBaseName(), QString::fromUtf8(file.readAll()));
    }
}

QString TTextsStoreEh::GetMinSQL(const QString &ItemName) const
{
    const QString text = GetText(ItemName).trimmed();
    return text.isEmpty() ? text : MinimizeSQL(text);
}

QString TTextsStoreEh::MinimizeSQL(const QString &ASQL)
{
    return SqlCompaction::MinimizeSQL(ASQL);
}
