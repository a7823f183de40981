#include "core/sqltext/RepeatInterval.h"

#include <QStringList>

namespace {

struct Clause
{
    QString RepeatIntervalFields::*field;
    const char *key;
    const char *fieldName;
};

const Clause clauses[] = {
    {&RepeatIntervalFields::Frequency, "Freq", "Frequency"},
    {&RepeatIntervalFields::Interval, "Interval", "Interval"},
    {&RepeatIntervalFields::ByMonth, "ByMonth", "ByMonth"},
    {&RepeatIntervalFields::ByWeekNumber, "ByWeekNo", "ByWeekNumber"},
    {&RepeatIntervalFields::ByYearDay, "ByYearDay", "ByYearDay"},
    {&RepeatIntervalFields::ByMonthDay, "ByMonthDay", "ByMonthDay"},
    {&RepeatIntervalFields::ByWeekDay, "ByDay", "ByWeekDay"},
    {&RepeatIntervalFields::ByHour, "ByHour", "ByHour"},
    {&RepeatIntervalFields::ByMinute, "ByMinute", "ByMinute"},
    {&RepeatIntervalFields::BySecond, "BySecond", "BySecond"},
};

const Clause *clauseFor(const QString &key)
{
    for (const Clause &clause : clauses)
        if (key.compare(QLatin1String(clause.key), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String(clause.fieldName), Qt::CaseInsensitive) == 0)
            return &clause;
    return nullptr;
}

} // namespace

QString GetRepeatIntervalString(const RepeatIntervalFields &fields)
{
    QStringList parts;
    for (const Clause &clause : clauses)
        if (const QString &value = fields.*clause.field; !value.isEmpty())
            parts << QLatin1String(clause.key) + u'=' + value;
    return parts.join(u';');
}

void ParseRepeatIntervalString(const QString &REPEAT_INTERVAL, RepeatIntervalFields &fields)
{
    QString text = REPEAT_INTERVAL;
    text.remove(u' ');
    for (const QString &item : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        if (equals < 0)
            continue;
        if (const Clause *clause = clauseFor(item.left(equals))) {
            QString value = item.mid(equals + 1);
            value.replace(u',', QStringLiteral(", "));
            fields.*clause->field = value;
        }
    }
}

QString RepeatIntervalOtherClauses(const QString &REPEAT_INTERVAL)
{
    QStringList others;
    for (const QString &item : REPEAT_INTERVAL.split(u';', Qt::SkipEmptyParts)) {
        const QString clause = item.trimmed();
        const qsizetype equals = clause.indexOf(u'=');
        if (!clause.isEmpty() && (equals < 0 || !clauseFor(clause.left(equals).remove(u' '))))
            others.append(clause);
    }
    return others.join(u';');
}

// The fields compared as the scheduler reads them: without regard to case or blanks.
static bool sameClauses(const RepeatIntervalFields &a, const RepeatIntervalFields &b)
{
    for (const Clause &clause : clauses)
        if (QString(a.*clause.field).remove(u' ').compare(QString(b.*clause.field).remove(u' '), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

QString RepeatIntervalToWrite(const QString &stored, const RepeatIntervalFields &edited)
{
    RepeatIntervalFields loaded;
    ParseRepeatIntervalString(stored, loaded);
    if (sameClauses(loaded, edited))
        return stored;
    const QString own = GetRepeatIntervalString(edited);
    const QString others = RepeatIntervalOtherClauses(stored);
    if (others.isEmpty() || own.isEmpty())
        return own.isEmpty() ? others : own;
    return own + u';' + others;
}
