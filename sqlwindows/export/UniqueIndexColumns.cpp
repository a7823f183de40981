/*
 * Runs the catalogue text stored as GetUniqueIndexes for one owner and table and folds its rows,
 * one per index column, into one line per index.
 */
#include "sqlwindows/export/UniqueIndexColumns.h"

#include "core/texts/BuiltInTexts.h"
#include "core/texts/TextsStore.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/session/OracleSession.h"

QString GetUniqueIndexesColumns(OracleSession *session, const QString &ATableOwner, const QString &ATableName)
{
    if (!session || !session->isConnected())
        return {};
    OracleQuery query(session);
    query.setSql(BuiltInTexts().GetText(QStringLiteral("GetUniqueIndexes")));
    for (const auto &[name, value] : {std::pair{QStringLiteral("o"), ATableOwner}, std::pair{QStringLiteral("n"), ATableName}}) {
        BindValue &bind = query.paramByName(name);
        bind.type = OracleType::String;
        bind.value = value;
    }
    query.setFetchAll(true);
    query.open();
    QStringList lines;
    QString index;
    for (query.first(); !query.eof(); query.next()) {
        const QString name = query.field(0).asString();
        const QString column = query.field(1).asString();
        // Rows of one index must arrive next to each other, as a name is compared only with the
        // previous row's. Rows (A, X), (A, Y), (B, Z) give "X, Y" and then "Z".
        if (lines.isEmpty() || name != index)
            lines.append(column);
        else
            lines.last() += QStringLiteral(", ") + column;
        index = name;
    }
    return lines.join(QStringLiteral("\r\n"));
}
