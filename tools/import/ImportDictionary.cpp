/*
 * Reads what the import needs to know about the destination table: its columns, constraints and
 * triggers. Each lookup goes through openNamed, which fetches the statement by name from the texts
 * store, fills in macros and parameters and opens it; the lookup then copies the rows into plain
 * structures that outlive the query. A failed read of columns or triggers reaches the caller,
 * while constraints treats most Oracle errors as an empty list.
 */
#include "tools/import/ImportDictionary.h"

#include "core/texts/TextsStore.h"
#include "platform/oracle/query/OracleQuery.h"

namespace {

QString dictionaryLiteral(const QString &value)
{
    // Works on a copy because replace changes the string in place. O'NEIL becomes 'O''NEIL'.
    QString text = value;
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Opens the named text with the owner and table as :o and :n.
void openNamed(OracleQuery &query, const TTextsStoreEh &texts, const QString &name, const QString &owner,
               const QString &table, const QList<std::pair<QString, QString>> &macros = {})
{
    query.setSql(texts.GetText(name));
    // An empty link makes the statement read the dictionary of the connected database.
    if (query.sql().contains(QLatin1String("&DBLink"), Qt::CaseInsensitive))
        query.setMacro(QStringLiteral("DBLink"), {});
    for (const auto &[macro, value] : macros)
        query.setMacro(macro, value);
    // Parameters are set only where the text mentions them, so a statement can take owner and
    // table through macros instead.
    if (query.sql().contains(QLatin1String(":o")))
        query.paramByName(QStringLiteral("o")).value = owner;
    if (query.sql().contains(QLatin1String(":n")))
        query.paramByName(QStringLiteral("n")).value = table;
    // The lookups loop up to recordCount(), so the whole result has to be there once the query is
    // open.
    query.setFetchAll(true);
    query.open();
}

QString textAt(const OracleQuery &query, int row, const char *field)
{
    return query.valueAt(row, query.fieldByName(QLatin1String(field)).index()).toString();
}

QVariant valueAt(const OracleQuery &query, int row, const char *field)
{
    return query.valueAt(row, query.fieldByName(QLatin1String(field)).index());
}

} // namespace

QList<DestinationColumn> ImportDictionary::columns(OracleSession &session, const TTextsStoreEh &texts,
                                                   const QString &owner, const QString &table)
{
    OracleQuery query(&session);
    openNamed(query, texts, QStringLiteral("GetColumnsForAutoSubstitution"), owner, table);
    QList<DestinationColumn> result;
    for (int row = 0; row < query.recordCount(); ++row) {
        // The values follow the field order of DestinationColumn. Sizes stay QVariant, which keeps
        // a null precision or scale apart from zero.
        result.append({textAt(query, row, "COLUMN_NAME"), textAt(query, row, "DATA_TYPE"),
                       valueAt(query, row, "DATA_PRECISION"), valueAt(query, row, "DATA_SCALE"),
                       valueAt(query, row, "DATA_LENGTH"), valueAt(query, row, "CHAR_COL_DECL_LENGTH"),
                       textAt(query, row, "CHAR_USED"), valueAt(query, row, "CHAR_LENGTH"),
                       textAt(query, row, "COMMENTS")});
    }
    return result;
}

QList<ImportConstraint> ImportDictionary::constraints(OracleSession &session, const TTextsStoreEh &texts,
                                                      const QString &owner, const QString &table)
{
    QList<ImportConstraint> result;
    try {
        OracleQuery query(&session);
        // Each macro carries a whole condition that starts with "and", so the statement needs a
        // condition in front of the place where it is put. These values become part of the SQL
        // text, hence the quoting.
        openNamed(query, texts, QStringLiteral("GetConstraintsList"), owner, table,
                  {{QStringLiteral("o"), QStringLiteral(" and owner=") + dictionaryLiteral(owner)},
                   {QStringLiteral("t"), QStringLiteral(" and table_name=") + dictionaryLiteral(table)}});
        for (int row = 0; row < query.recordCount(); ++row) {
            result.append({textAt(query, row, "OWNER"), textAt(query, row, "TABLE_NAME"),
                           textAt(query, row, "CONSTRAINT_NAME"), textAt(query, row, "CONSTRAINT_TYPE")});
        }
    } catch (const OracleError &error) {
        // Break must end the lookup, not go on as if the table had no constraints.
        if (error.isCancelled() || error.isConnectionLoss())
            throw;
        // Rows gathered before the error are dropped too: the caller gets the full list or an
        // empty one, not a part.
        return {};
    }
    return result;
}

QList<ImportTrigger> ImportDictionary::triggers(OracleSession &session, const TTextsStoreEh &texts,
                                                const QString &owner, const QString &table)
{
    OracleQuery query(&session);
    openNamed(query, texts, QStringLiteral("GetTriggersForObject"), owner, table);
    QList<ImportTrigger> result;
    for (int row = 0; row < query.recordCount(); ++row)
        result.append({textAt(query, row, "OWNER"), textAt(query, row, "TRIGGER_NAME")});
    return result;
}
