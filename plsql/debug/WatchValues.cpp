#include "plsql/debug/WatchValues.h"

#include "core/errors/Error.h"
#include "core/utils/WatchExpressions.h"

namespace WatchValues {

QString entry(const QString &name, const QString &format)
{
    return name + u';' + format;
}

QString nameOfEntry(const QString &entry)
{
    return entry.left(entry.indexOf(u';'));
}

QString GetValueOrMsgForVariable(int AResult, const QString &AValue)
{
    switch (AResult) {
    case 2: return QStringLiteral("(No debug information available)");
    case 3: return QStringLiteral("(Not a variable)");
    case 4: return QStringLiteral("(Unknown or illegible data type)");
    case 18:
    case 40: return QStringLiteral("(Collection)");
    case 19: return QStringLiteral("(Illegal index)");
    case 32: return QStringLiteral("NULL");
    default: return AValue;
    }
}

bool AllResultsIsBad(const QString &results)
{
    const QStringList parts = results.split(u';');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &code = parts[i];
        if (code == u"0" || code == u"1" || code == u"32")
            return false;
    }
    return true;
}

bool IsBindName(const QString &name)
{
    return name.contains(u':');
}

bool IsCollectionVariableWithExpr(const QString &AVarName)
{
    const qsizetype open = AVarName.indexOf(u'(');
    const qsizetype close = AVarName.indexOf(u')');
    if (open < 0 || close < 0)
        return false;
    bool integer = false;
    AVarName.mid(open + 1, close - open - 1).toLongLong(&integer);
    return !integer;
}

bool IsCollectionVariableWithExpr2(const QString &AVarName, QStringList &identifiers, QStringList &expressionNames)
{
    if (!IsCollectionVariableWithExpr(AVarName))
        return false;
    const qsizetype open = AVarName.indexOf(u'(');
    QStringList names;
    GetVarsFromExpr(AVarName.mid(open + 1, AVarName.indexOf(u')') - open - 1), names);
    for (const QString &name : names)
        identifiers << entry(name, QString());
    if (!names.isEmpty())
        expressionNames << AVarName;
    return true;
}

QList<BatchValue> ParseBatchValues(const QStringList &entries, const QString &results, const QString &values)
{
    QList<BatchValue> parsed;
    const QStringList parts = results.split(u';');
    qsizetype at = values.startsWith(u'!') ? 1 : 0;
    for (qsizetype i = 0; i + 1 < parts.size() && parsed.size() < entries.size(); i += 2) {
        bool codeOk = false;
        const int code = parts[i].toInt(&codeOk);
        bool lengthOk = true;
        const qsizetype length = parts[i + 1].isEmpty() ? 0 : parts[i + 1].toLongLong(&lengthOk);
        if (!codeOk || !lengthOk || length < 0 || at + length > values.size())
            throw Error(QStringLiteral("The server's answer for \"%1\" is damaged").arg(nameOfEntry(entries[parsed.size()])));
        parsed.append({entries[parsed.size()], GetValueOrMsgForVariable(code, values.mid(at, length))});
        at += length;
    }
    return parsed;
}

CollectionElements CollectionElementIndexes(const TCollectionSettings &settings, const QList<int> &existing, int min, int max)
{
    CollectionElements chosen;
    if (existing.isEmpty())
        return chosen;
    // Bounds in 64 bits: a range may end at the largest index there is.
    const auto range = [&](qint64 from, qint64 to) {
        if (settings.ShowOnlyExistingItems) {
            for (const int index : existing) {
                if (index < from || index > to)
                    continue;
                if (chosen.indexes.size() < kMaxCollectionElements)
                    chosen.indexes << index;
                else
                    ++chosen.more;
            }
            return;
        }
        if (to < from)
            return;
        const qint64 shown = std::min<qint64>(to - from + 1, kMaxCollectionElements);
        for (qint64 index = from; index < from + shown; ++index)
            chosen.indexes << int(index);
        chosen.more = to - from + 1 - shown;
    };
    switch (settings.ColType) {
    case ctAll:
        settings.ShowOnlyExistingItems ? range(min, max) : range(1, max);
        break;
    case ctFirst: settings.ShowOnlyExistingItems ? range(min, std::min(max, settings.sItem)) : range(1, settings.sItem); break;
    case ctLast: range(std::max<qint64>(qint64(max) - settings.sItem + 1, 1), max); break;
    case ctBetween:
        settings.ShowOnlyExistingItems ? range(std::max(min, settings.sItem), std::min(max, settings.eItem)) : range(settings.sItem, settings.eItem);
        break;
    case ctMinMax: range(min, max); break;
    }
    return chosen;
}

} // namespace WatchValues
