/*
 * Describes result columns from the dictionary and lists the tables of a statement that links can
 * be offered for. ConditionFor() turns the statement's tables into a filter; Open() runs the
 * column query with it and keeps the result, which ColumnStatus() then searches by field name.
 * TablesForLinks() uses the same filter to find out which tables are views. A failed dictionary
 * query is swallowed in both cases, leaving less detail rather than an error.
 */
#include "sqlwindows/QueryColumnsInfo.h"

#include "core/names/ObjectNames.h"
#include "core/sqltext/DdlText.h"
#include "core/sqltext/StatementText.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/SingleTableSelect.h"
#include "platform/oracle/session/OracleSession.h"

#include <QSet>

namespace {

// ConditionFor() supplies the text for &ot and refers to the alias t, so the alias must stay. The
// outer join keeps columns that have no comment row.
const QString kColumnsInfoSql = QStringLiteral(
    "select t.column_name, t.data_type, t.data_precision, t.data_scale, t.data_length, t.char_col_decl_length,\n"
    "       t.char_used, t.char_length, t.nullable, c.comments\n"
    "from sys.all_tab_columns t, sys.all_col_comments c\n"
    "where &ot\n"
    "and c.owner(+)=t.owner\n"
    "and c.table_name(+)=t.table_name\n"
    "and c.column_name(+)=t.column_name");

// These are positions in the select list above, so both must change together.
enum Column { ColumnName, DataType, Precision, Scale, Length, CharDeclLength, CharUsed, CharLength, Nullable, Comments };

// One part of a written name as the dictionary stores it: plain names upper case, quotes removed.
QString storedName(const QString &part)
{
    // Case is settled while the quotes are still there, as they mark a name whose letters must be
    // kept.
    return DeleteKavichki(AnsiUpperCaseForObjNameIgnoreCase(part.trimmed()));
}

// A proxy connection's user is written "proxy[target]": the objects are the target's.
QString effectiveOwner(const QString &owner)
{
    const qsizetype open = owner.indexOf(u'[');
    const qsizetype close = owner.indexOf(u']', open + 1);
    // APP[HR] gives HR; a name without a complete pair of brackets is returned unchanged.
    return open >= 0 && close > open ? owner.mid(open + 1, close - open - 1) : owner;
}

// The table as the dictionary names it: (owner, name), a name without owner under `user`.
std::pair<QString, QString> dictionaryName(const QString &table, const QString &user)
{
    const qsizetype dot = firstDotOutsideQuotes(table);
    // For the user app[hr], a bare emp becomes (HR, EMP), while scott.emp becomes (SCOTT, EMP).
    const QString owner = dot < 0 ? effectiveOwner(user.toUpper()) : effectiveOwner(storedName(table.left(dot)));
    return {owner, storedName(dot < 0 ? table : table.mid(dot + 1))};
}

bool isDual(const QString &table)
{
    return table.compare(QLatin1String("dual"), Qt::CaseInsensitive) == 0;
}

} // namespace

// For the user scott, a select from emp and dept gives
// (t.owner,t.table_name)in(('SCOTT','EMP'),('SCOTT','DEPT')). A table used twice appears once, and
// a statement with no table other than dual gives an empty string, which callers must not run as a
// filter.
QString QueryColumnsInfo::ConditionFor(const QString &sql, const QString &user)
{
    QStringList pairs;
    for (const QString &table : selectedTables(sql)) {
        if (isDual(table))
            continue;
        const auto [owner, name] = dictionaryName(table, user);
        const QString pair = u'(' + SqlStringLiteral(owner) + u',' + SqlStringLiteral(name) + u')';
        if (!pairs.contains(pair))
            pairs.append(pair);
    }
    if (pairs.isEmpty())
        return {};
    return QStringLiteral("(t.owner,t.table_name)in(") + pairs.join(u',') + u')';
}

void QueryColumnsInfo::Open(OracleSession &session, const QString &sql)
{
    const QString condition = ConditionFor(sql, session.connectParams().userName);
    // The filter, not the statement, is compared, so a new where clause over the same tables costs
    // no query. The query must also be active, which makes a failed attempt run again next time.
    if (condition == FLastQueryColumnsInfoStr && QColumnsInfo.isActive())
        return;
    Close();
    FLastQueryColumnsInfoStr = condition;
    if (condition.isEmpty())
        return;
    try {
        QColumnsInfo.setSession(&session);
        QColumnsInfo.setSql(kColumnsInfoSql);
        QColumnsInfo.setMacro(QStringLiteral("ot"), condition);
        // ColumnStatus() has to see every row, or a name shared by two tables could pass for
        // unique.
        QColumnsInfo.setFetchAll(true);
        QColumnsInfo.open();
    } catch (const std::exception &) {
        // Without the facts the status shows the bare column name.
        QColumnsInfo.close();
    }
}

QString QueryColumnsInfo::ColumnStatus(const QString &fieldName, TypeForm form) const
{
    QString status = fieldName.toLower();
    if (!QColumnsInfo.isActive())
        return status;
    int match = -1;
    for (int row = 0; row < QColumnsInfo.recordCount(); ++row) {
        // The match is exact, so the field name must be spelled as in the dictionary; an
        // expression or alias that matches no column keeps its bare name.
        if (QColumnsInfo.valueAt(row, ColumnName).toString() != fieldName)
            continue;
        if (match >= 0)
            return status; // the name is in more than one of the tables
        match = row;
    }
    if (match < 0)
        return status;
    const auto text = [&](int column) { return QColumnsInfo.valueAt(match, column).toString(); };
    QString type;
    if (form == TypeForm::Label) {
        type = GetFieldTypeLabel(text(DataType), text(Precision), text(Scale), text(CharDeclLength), text(Length),
                                 text(CharUsed), text(CharLength));
    } else {
        type = text(DataType);
        if (!text(CharDeclLength).isEmpty())
            type += u'(' + text(CharDeclLength) + u')';
        // Precision 10 and scale 2 give number(10,2); with scale 0 or none it is number(10).
        if (!text(Precision).isEmpty()) {
            type += u'(' + text(Precision);
            if (!text(Scale).isEmpty() && text(Scale) != QLatin1String("0"))
                type += u',' + text(Scale);
            type += u')';
        }
    }
    status += QStringLiteral(", ") + type.toLower();
    status += text(Nullable) == QLatin1String("Y") ? QStringLiteral(", optional") : QStringLiteral(", mandatory");
    // The comment is added after the lower-casing, so it keeps its own letters.
    if (!text(Comments).isEmpty())
        status += QStringLiteral(", ") + text(Comments);
    return status;
}

QStringList TablesForLinks(OracleSession &session, const QString &sql)
{
    const QString user = session.connectParams().userName;
    QSet<std::pair<QString, QString>> views;
    if (const QString condition = QueryColumnsInfo::ConditionFor(sql, user); !condition.isEmpty()) {
        try {
            OracleQuery query;
            query.setSession(&session);
            // The inner select renames view_name to table_name so that the shared filter fits this
            // query too.
            query.setSql(QStringLiteral("select t.owner, t.table_name from (select owner, view_name table_name from sys.all_views) t where &ot"));
            query.setMacro(QStringLiteral("ot"), condition);
            query.setFetchAll(true);
            query.open();
            for (int row = 0; row < query.recordCount(); ++row)
                views.insert({query.valueAt(row, 0).toString(), query.valueAt(row, 1).toString()});
        } catch (const std::exception &) {
            // Without the dictionary every table is offered; the links window judges it.
        }
    }
    QStringList tables;
    // Views are recognised by dictionary name, but duplicates by lower-cased written text: EMP and
    // emp merge, while emp and scott.emp both stay.
    for (const QString &table : selectedTables(sql))
        if (!isDual(table) && !views.contains(dictionaryName(table, user)) && !tables.contains(table.toLower()))
            tables.append(table.toLower());
    return tables;
}
