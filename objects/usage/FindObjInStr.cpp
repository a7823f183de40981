/*
 * Searches a text for a whole-word occurrence of an object name, trying each place where the name
 * turns up.
 */
#include "objects/usage/FindObjInStr.h"

#include "core/names/ObjectNames.h"

namespace {

bool bounds(QStringView text, qsizetype at)
{
    return at < 0 || at >= text.size() || text[at] == u'"' || !IsIdentChar(text[at]);
}

} // namespace

bool FindObjInStr(const QString & /*FindObjectOwner*/, const QString &FindObjectName, const QString &Text)
{
    if (FindObjectName.isEmpty())
        return false;
    for (qsizetype at = Text.indexOf(FindObjectName, 0, Qt::CaseInsensitive); at >= 0;
         at = Text.indexOf(FindObjectName, at + 1, Qt::CaseInsensitive)) {
        if (bounds(Text, at - 1) && bounds(Text, at + FindObjectName.size()))
            return true;
    }
    return false;
}
