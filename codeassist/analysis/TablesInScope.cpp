/*
 * Answers questions about the tables in scope of the caret from the alias list that GetAliases
 * makes of the surrounding statement. One lookup follows an alias to its table or WITH query,
 * another applies it to a word with one dot, and a third turns the list into normalized owner and
 * name pairs. Nothing is kept between calls, so each call walks the statement anew.
 */
#include "codeassist/analysis/TablesInScope.h"

#include "codeassist/analysis/TableAliases.h"
#include "core/names/ObjectNames.h"
#include "core/services/SessionServices.h"

namespace {

QString normalizedName(const QString &name)
{
    return DeleteKavichki(AnsiUpperCaseForObjNameIgnoreCase(name));
}

} // namespace

bool IsAlias(PlsqlAnalysis &analysis, int APos, const QString &AToken, QString &TableName, int &SelStart)
{
    TableName.clear();
    TablesAliasesList aliases;
    bool withWith = false;
    GetAliases(analysis, APos, aliases, withWith);
    const auto found = std::find_if(aliases.begin(), aliases.end(), [&AToken](const TTablesAliases &entry) {
        return entry.Alias.compare(AToken, Qt::CaseInsensitive) == 0;
    });
    if (found == aliases.end())
        return false;
    TableName = AnsiUpperCaseForObjNameCharByChar(found->TableName);
    SelStart = found->StartPosition;
    // In WITH w AS (SELECT 1 FROM dual) SELECT * FROM w x, the token x first gives W, and this
    // second search replaces it by the query of w. SelStart stays at x.
    if (withWith && !TableName.contains(u'.') && !TableName.contains(u' ')) {
        const auto with = std::find_if(aliases.begin(), aliases.end(), [&TableName](const TTablesAliases &entry) {
            return entry.FromWith && entry.Alias.compare(TableName, Qt::CaseInsensitive) == 0;
        });
        if (with != aliases.end())
            TableName = AnsiUpperCaseForObjNameCharByChar(with->TableName);
    }
    return true;
}

bool CheckInputWordForAlias(PlsqlAnalysis &analysis, const QString &pWord, int ASelStart, QString &rQuery)
{
    const qsizetype dot = pWord.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString alias = pWord.left(dot);
    // For a.b.c the part before the last dot is a.b, which cannot be a plain alias.
    if (alias.contains(u'.'))
        return false;
    QString table;
    int position = 0;
    if (!IsAlias(analysis, ASelStart, alias, table, position) || table.isEmpty())
        return false;
    rQuery = table;
    return true;
}

bool GetTablesListFromCurrPos(PlsqlAnalysis &analysis, int pCursorPos, std::vector<TTablesItem> &TablesList)
{
    TablesAliasesList aliases;
    bool withWith = false;
    GetAliases(analysis, pCursorPos, aliases, withWith);
    for (const TTablesAliases &entry : aliases) {
        const QString &table = entry.TableName;
        TTablesItem item;
        const qsizetype dot = table.indexOf(u'.');
        if (dot >= 0) {
            item = {table.left(dot), table.mid(dot + 1)};
        } else {
            const QString upper = table.toUpper();
            // Such a name may be a dictionary view or the user's own table, so both are listed:
            // for user HR, all_tables gives SYS.ALL_TABLES and HR.ALL_TABLES.
            if (upper.startsWith(QLatin1String("USER_")) || upper.startsWith(QLatin1String("ALL_"))
                || upper.startsWith(QLatin1String("DBA_")))
                TablesList.push_back({QStringLiteral("SYS"), upper});
            item = {MainSession::get().User(), table};
        }
        item = {normalizedName(item.TableOwner), normalizedName(item.TableName)};
        const bool listed = std::any_of(TablesList.begin(), TablesList.end(), [&item](const TTablesItem &t) {
            return t.TableOwner == item.TableOwner && t.TableName == item.TableName;
        });
        if (!listed)
            TablesList.push_back(item);
    }
    return !TablesList.empty();
}
