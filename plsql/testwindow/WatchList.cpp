#include "plsql/testwindow/WatchList.h"

#include "core/utils/WatchExpressions.h"

#include <QSet>

using namespace WatchValues;

namespace {

bool isRead(const TestWatchRow &row)
{
    return row.CheckedVar && !row.VarName.trimmed().isEmpty();
}

} // namespace

bool WatchList::isCollectionRow(const TestWatchRow &row)
{
    TCollectionSettings settings;
    return GetCollectionSettings(row.ExtVarSettings, settings);
}

int WatchList::highestId() const
{
    int highest = 0;
    for (const TestWatchRow &row : m_rows)
        highest = std::max(highest, row.ID.toInt());
    return highest;
}

TestWatchRow &WatchList::appendRow(const QString &name, const QString &parentId, int id)
{
    TestWatchRow row;
    row.VarName = name;
    row.ID = QString::number(id);
    row.Parent_ID = parentId;
    m_rows.push_back(row);
    return m_rows.back();
}

int WatchList::append(const QString &name, const QString &parentId)
{
    appendRow(name, parentId, highestId() + 1);
    return int(m_rows.size()) - 1;
}

void WatchList::removeAt(int index)
{
    if (index >= 0 && index < int(m_rows.size()))
        m_rows.erase(m_rows.begin() + index);
}

int WatchList::indexOfName(const QString &name) const
{
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[size_t(i)].VarName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int WatchList::indexOfId(const QString &id) const
{
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[size_t(i)].ID == id)
            return i;
    return -1;
}

WatchRefreshRequest WatchList::beginRefresh()
{
    WatchRefreshRequest request;
    QSet<QString> collections;
    for (TestWatchRow &row : m_rows) {
        if (isRead(row) && IsBindName(row.VarName))
            row.VarValue = GetValueOrMsgForVariable(3, {});
        else if (isRead(row) && isCollectionRow(row))
            collections.insert(row.ID);
        else if (!isRead(row))
            row.VarValue.clear();
    }
    std::erase_if(m_rows, [&](const TestWatchRow &row) { return !row.Parent_ID.isEmpty() && collections.contains(row.Parent_ID); });

    for (const TestWatchRow &row : m_rows) {
        if (!isRead(row) || isCountRow(row) || IsBindName(row.VarName))
            continue;
        const QString name = row.VarName.trimmed();
        TCollectionSettings settings;
        if (GetCollectionSettings(row.ExtVarSettings, settings)) {
            request.collections.push_back({row.ID, name, settings});
            continue;
        }
        QStringList expressionNames;
        if (IsCollectionVariableWithExpr2(name, request.identifiers, expressionNames)) {
            if (!expressionNames.isEmpty())
                request.expressionEntries << entry(name, row.Format);
        } else {
            request.entries << entry(name, row.Format);
        }
    }
    request.identifiers.removeDuplicates();
    return request;
}

void WatchList::applyRefresh(const WatchRefreshResult &result)
{
    int lastId = highestId();
    for (const WatchRefreshResult::Collection &collection : result.collections) {
        const int index = indexOfId(collection.id);
        if (index < 0)
            continue;
        if (!collection.error.isEmpty()) {
            m_rows[size_t(index)].VarValue = collection.error;
            continue;
        }
        const QString name = m_rows[size_t(index)].VarName.trimmed();
        TCollectionSettings settings;
        GetCollectionSettings(m_rows[size_t(index)].ExtVarSettings, settings);
        if (settings.ACount) {
            TestWatchRow &count = appendRow(name + QStringLiteral(".Count"), collection.id, ++lastId);
            count.VarValue = QString::number(collection.count);
            count.ExtVarSettings = kCollectionCountSettings;
        }
        for (const int element : collection.elements)
            appendRow(ElementName(name, element), collection.id, ++lastId);
        if (collection.moreElements > 0) {
            TestWatchRow &more = appendRow(name + QStringLiteral("(...)"), collection.id, ++lastId);
            more.VarValue = QStringLiteral("%1 more elements not shown").arg(collection.moreElements);
            more.ExtVarSettings = kCollectionCountSettings;
        }
    }
    for (TestWatchRow &row : m_rows) {
        if (!isRead(row) || isCountRow(row) || IsBindName(row.VarName))
            continue;
        const QString name = row.VarName.trimmed();
        const QString key = IsCollectionVariableWithExpr(name) ? UnWrapVariablesToExpr(name, result.identifierValues) : name;
        QString value;
        if (result.values.TryGetValue(entry(key, row.Format), value))
            row.VarValue = value;
    }
}
