#include "codeassist/search/TextHistories.h"

void AddToSearchHistory(QStringList &items, const QString &text, int limit)
{
    if (text.isEmpty())
        return;
    items.removeIf([&text](const QString &item) { return item.compare(text, Qt::CaseInsensitive) == 0; });
    items.prepend(text);
    while (items.size() > limit)
        items.removeLast();
}

void AddToLineNumberHistory(QStringList &items, const QString &number, int limit)
{
    if (items.contains(number))
        return;
    items.prepend(number);
    while (items.size() > limit)
        items.removeLast();
}
