#include "plsql/debug/WatchReads.h"

#include "core/text/StringLists.h"
#include "core/utils/WatchExpressions.h"

#include <QMap>

using namespace WatchValues;

WatchReads::WatchReads(const DebugServerCalls &calls, std::optional<DebugUnitRef> unit)
    : m_calls(calls)
    , m_unit(unit && unit->nameSpace > 0 ? unit : std::nullopt)
{
}

QList<BatchValue> WatchReads::readValues(const QStringList &entries) const
{
    if (entries.isEmpty())
        return {};
    const QString text = entries.join(u';') + u';';
    DebugValuesAnswer answer;
    if (m_unit) {
        ++m_roundTrips;
        answer = m_calls.getValues(text, &*m_unit);
    }
    if (!m_unit || AllResultsIsBad(answer.results)) {
        ++m_roundTrips;
        answer = m_calls.getValues(text, nullptr);
    }
    return ParseBatchValues(entries, answer.results, answer.values);
}

QString WatchReads::readValue(const QString &name, const QString &format) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (IsBindName(trimmed))
        return GetValueOrMsgForVariable(3, {});
    QString wanted = trimmed;
    if (IsCollectionVariableWithExpr(trimmed)) {
        QStringList identifiers;
        QStringList expressionNames;
        IsCollectionVariableWithExpr2(trimmed, identifiers, expressionNames);
        TMyDictionary values;
        for (const BatchValue &value : readValues(identifiers))
            values.Add(nameOfEntry(value.entry), value.value);
        wanted = UnWrapVariablesToExpr(trimmed, values);
    }
    const QList<BatchValue> values = readValues({entry(wanted, format)});
    return values.isEmpty() ? QString() : values.first().value;
}

std::pair<int, QString> WatchReads::readIndexes(const QString &name) const
{
    if (m_unit) {
        ++m_roundTrips;
        const auto answer = m_calls.getIndexes(name, &*m_unit);
        if (answer.first == 0)
            return answer;
    }
    ++m_roundTrips;
    return m_calls.getIndexes(name, nullptr);
}

int WatchReads::assign(const QString &name, const QString &value) const
{
    ++m_roundTrips;
    return m_calls.setValue(AssignmentStatement(name, value));
}

QString AssignmentStatement(const QString &name, const QString &value)
{
    QString quoted = value;
    quoted.replace(u'\'', QStringLiteral("''"));
    return name + QStringLiteral(":='") + quoted + QStringLiteral("';");
}

QString ElementName(const QString &collection, int index)
{
    return collection + u'(' + QString::number(index) + u')';
}

WatchRefreshResult ReadWatchRefresh(const WatchReads &reads, const WatchRefreshRequest &request)
{
    WatchRefreshResult result;
    // Sorted, without regard to case, each entry once.
    QMap<QString, QString> entries;
    const auto addEntry = [&entries](const QString &entry) { entries.insert(entry.toLower(), entry); };
    for (const QString &entry : request.entries)
        addEntry(entry);

    if (!request.identifiers.isEmpty()) {
        for (const BatchValue &value : reads.readValues(request.identifiers))
            result.identifierValues.Add(nameOfEntry(value.entry), value.value);
        if (result.identifierValues.Count() > 0) {
            for (const QString &entry : request.expressionEntries) {
                const QString unwrapped = UnWrapVariablesToExpr(nameOfEntry(entry), result.identifierValues);
                if (!unwrapped.isEmpty())
                    addEntry(WatchValues::entry(unwrapped, entry.mid(entry.indexOf(u';') + 1)));
            }
        }
    }

    for (const WatchRefreshRequest::Collection &collection : request.collections) {
        WatchRefreshResult::Collection listed;
        listed.id = collection.id;
        const auto [code, list] = reads.readIndexes(collection.name);
        if (code != 0) {
            listed.error = code == 3 ? QStringLiteral("error: no such object") : QStringLiteral("unknown error %1").arg(code);
            result.collections.push_back(listed);
            continue;
        }
        QString text = list;
        if (text.endsWith(u';'))
            text.chop(1);
        QStringList indexes = text.isEmpty() ? QStringList() : text.split(u';');
        int min = 0;
        int max = 0;
        GetMinMaxIntValFromStringList(indexes, min, max);
        QList<int> existing;
        existing.reserve(indexes.size());
        for (const QString &index : indexes)
            existing << index.toInt();
        listed.count = int(existing.size());
        CollectionElements chosen = CollectionElementIndexes(collection.settings, existing, min, max);
        listed.elements = std::move(chosen.indexes);
        listed.moreElements = chosen.more;
        for (const int index : listed.elements)
            addEntry(entry(ElementName(collection.name, index), QString()));
        result.collections.push_back(listed);
    }

    for (const BatchValue &value : reads.readValues(entries.values()))
        result.values.Add(value.entry, value.value);
    result.roundTrips = reads.roundTrips();
    return result;
}
