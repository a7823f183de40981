#include "objects/find/FindStatements.h"

#include "core/sqltext/TextSearch.h"
#include "core/texts/BuiltInTexts.h"
#include "core/texts/TextsStore.h"

namespace {

const QString ObjectsNamesSql = QStringLiteral(
    "select\n  &select_owner owner,\n  object_name,\n  object_type,\n  last_ddl_time\nfrom\n  sys.&view_objects t\n"
    "where\n  &owner\n  &text\n  &status_condition\n  and object_type in (&types)");
const QString SourcesSql = QStringLiteral(
    "select\n  &select_owner\n  t.name,\n  t.type,\n  t.text,\n  t.line\nfrom\n  sys.&view_source t\n  &status_table\n"
    "where\n  &owner\n  &text\n  and t.type in (&types)\n  &status_connection\n  &status_condition");
const QString ViewsSql = QStringLiteral(
    "select\n  &select_owner\n  t.view_name,\n  t.text\nfrom\n  sys.&view_views t\n  &status_table\nwhere\n  &owner\n"
    "  &text\n  &status_connection\n  &status_condition");
const QString MViewsSql = QStringLiteral(
    "select\n  &select_owner\n  t.mview_name,\n  t.query\nfrom\n  sys.&view_mviews t\n  &status_table\nwhere\n  &owner\n"
    "  &status_connection\n  &status_condition");
const QString ColumnsSql = QStringLiteral(
    "select\n  &select_owner owner,\n  table_name,\n  column_name\nfrom\n  sys.&view_tab_columns t\nwhere\n  &owner\n"
    "  &column_name");
const QString CommentsSql = QStringLiteral(
    "select\n  &select_owner owner,\n  table_name,\n  table_type,\n  comments\nfrom\n  sys.&view_tab_comments t\n"
    "where\n  &owner\n  &comments");
const QString ColCommentsSql = QStringLiteral(
    "select\n  &select_owner owner,\n  table_name,\n  column_name,\n  comments\nfrom\n  sys.&view_col_comments t\n"
    "where\n  &owner\n  &comments");
const QString ConstraintsSql = QStringLiteral(
    "select\n  &select_owner owner,\n  table_name,\n  constraint_name\nfrom\n  sys.&view_constraints t\nwhere\n"
    "  &owner\n  &constrain_name");
const QString IndexesSql = QStringLiteral(
    "select\n  &select_owner owner,\n  index_name,\n  table_owner||'.'||table_name ti\nfrom\n  sys.&view_indexes t\n"
    "where\n  &owner\n  &index_name");

const QString TextBind = QStringLiteral("text_for_find");

QString quotedLiteral(const QString &text)
{
    QString doubled = text;
    return u'\'' + doubled.replace(u'\'', QLatin1String("''")) + u'\'';
}

// "and <column> like :text_for_find escape '\'", the column in upper() unless case sensitive.
QString textCondition(const QString &column, bool compareAsIs)
{
    const QString compared = compareAsIs ? column : QStringLiteral("upper(") + column + u')';
    return compared + QStringLiteral(" like :") + TextBind + LikeEscapeClause;
}

QString likePattern(const QString &text)
{
    return u'%' + PrepareFindTextForEscape(text) + u'%';
}

QString typeList(const FindOptions &options, const QList<std::pair<const char *, const char *>> &boxTypes)
{
    QStringList types;
    for (const auto &[box, type] : boxTypes) {
        if (options.kind(box))
            types << u'\'' + QLatin1StringView(type) + u'\'';
    }
    return types.join(u',');
}

// The view prefix, owner selection and owner condition that every kind shares.
struct Scope
{
    QString prefix;      // "user_" or "all_"
    QString ownerSelect; // the user's literal, or empty (the statement's own owner column)
    QString ownerCondition;
};

Scope scopeOf(const FindOptions &options, QHash<QString, QVariant> &binds)
{
    if (options.currentUserScope())
        return {QStringLiteral("user_"), quotedLiteral(options.user), QStringLiteral("1=1")};
    return {QStringLiteral("all_"), QString(), OwnerCondition(options.owner, binds)};
}

void setStatusMacros(FindStatement &statement, const FindOptions &options, const QString &connection)
{
    if (options.status.isEmpty())
        return;
    statement.macros[QStringLiteral("status_condition")] = QStringLiteral("and STATUS = '") + options.status + u'\'';
    statement.macros[QStringLiteral("status_table")]
        = options.currentUserScope() ? QStringLiteral(", sys.user_objects o ") : QStringLiteral(", sys.all_objects o ");
    statement.macros[QStringLiteral("status_connection")] = connection;
}

// The name, text and owner columns of the view and materialized-view searches.
void setViewStatusMacros(FindStatement &statement, const FindOptions &options, const char *nameColumn, const char *type)
{
    const QString owner = options.currentUserScope() ? QString() : QStringLiteral("and o.owner=t.owner ");
    setStatusMacros(statement, options,
                    owner + QStringLiteral("and o.object_name=t.") + QLatin1StringView(nameColumn)
                        + QStringLiteral(" and o.object_type='") + QLatin1StringView(type) + u'\'');
}

} // namespace

QList<FindKind> EnabledFindKinds(const FindOptions &options)
{
    QList<FindKind> kinds;
    const bool names = options.findInNames;
    const bool sources = options.findInSources;
    if (names)
        kinds << FindKind::Names;
    if (sources)
        kinds << FindKind::Sources;
    if (sources && options.kind("CBViews"))
        kinds << FindKind::Views;
    if (sources && options.kind("CBMaterializedViews"))
        kinds << FindKind::MViews;
    if (names && options.kind("CBColumns"))
        kinds << FindKind::Columns;
    if (names && options.kind("CBConstraints"))
        kinds << FindKind::Constraints;
    if (names && options.kind("CBComments"))
        kinds << FindKind::Comments;
    if (names && options.kind("CBIndexes"))
        kinds << FindKind::Indexes;
    if (names && options.kind("CBColComments"))
        kinds << FindKind::ColComments;
    if (options.kind("CBSchedulers") || options.kind("CBSchedulersComments"))
        kinds << FindKind::Schedulers;
    return kinds;
}

QString NameTypesCondition(const FindOptions &options)
{
    QList<std::pair<const char *, const char *>> boxTypes = {
        {"CBFunctions", "FUNCTION"},     {"CBProcedures", "PROCEDURE"},       {"CBPackageSpecifications", "PACKAGE"},
        {"CBPackageBodies", "PACKAGE BODY"}, {"CBTriggers", "TRIGGER"},      {"CBTypeSpecifications", "TYPE"},
        {"CBTypeBodies", "TYPE BODY"},   {"CBTables", "TABLE"},               {"CBViews", "VIEW"},
        {"CBMaterializedViews", "MATERIALIZED VIEW"}, {"CBSequences", "SEQUENCE"}, {"CBSynonyms", "SYNONYM"},
        {"CBLibraries", "LIBRARY"},      {"CBQueues", "QUEUE"}};
    for (const char *type : {"CHAIN", "JOB", "JOB CLASS", "PROGRAM", "SCHEDULE", "SCHEDULER GROUP", "WINDOW", "WINDOW GROUP"})
        boxTypes.append(std::pair<const char *, const char *>("CBSchedulers", type));
    return typeList(options, boxTypes);
}

QString SourceTypesCondition(const FindOptions &options)
{
    return typeList(options, {{"CBFunctions", "FUNCTION"},
                              {"CBProcedures", "PROCEDURE"},
                              {"CBPackageSpecifications", "PACKAGE"},
                              {"CBPackageBodies", "PACKAGE BODY"},
                              {"CBTriggers", "TRIGGER"},
                              {"CBJavaSources", "JAVA SOURCE"},
                              {"CBTypeSpecifications", "TYPE"},
                              {"CBTypeBodies", "TYPE BODY"}});
}

QString OwnerCondition(const QString &ownerBoxText, QHash<QString, QVariant> &binds)
{
    const QString owner = ownerBoxText.trimmed().toUpper();
    if (owner == CurrentUserItem)
        return QStringLiteral("t.OWNER = USER");
    if (owner == AllUsersItem)
        return QStringLiteral("t.OWNER like '%'");
    binds[QStringLiteral("owner")] = owner;
    return QStringLiteral("t.OWNER = :owner");
}

QString SchedulerTextForCurrentUser(const QString &text, const QString &user)
{
    QString sql = text.toUpper();
    sql.replace(QLatin1String("OWNER,"), quotedLiteral(user) + QStringLiteral(" OWNER,"));
    sql.replace(QLatin1String("SYS.ALL_"), QLatin1String("SYS.USER_"));
    sql.replace(QLatin1String("ALL_JOBS"), QLatin1String("USER_JOBS"));
    // Classes, windows and window groups belong to no user: the scheduler has no USER_ form of them.
    for (const char *view : {"SCHEDULER_WINDOWS", "SCHEDULER_JOB_CLASSES", "SCHEDULER_WINDOW_GROUPS"})
        sql.replace(QStringLiteral("SYS.USER_") + QLatin1StringView(view), QStringLiteral("SYS.ALL_") + QLatin1StringView(view));
    return sql;
}

FindStatement FindKindStatement(FindKind kind, const FindOptions &options, bool dbaSource)
{
    FindStatement statement;
    const Scope scope = scopeOf(options, statement.binds);
    const bool userScope = options.currentUserScope();
    const QString pattern = likePattern(kind == FindKind::Columns ? options.text.toUpper() : options.textForFind());
    const bool asIs = options.caseSensitive;
    auto &macros = statement.macros;
    macros[QStringLiteral("owner")] = scope.ownerCondition;
    // The statements that already select owner take the literal in its place; the others add "t.owner,".
    macros[QStringLiteral("select_owner")] = scope.ownerSelect;
    const QString ownerColumnFirst = userScope ? scope.ownerSelect + QStringLiteral(" owner,") : QStringLiteral("t.owner,");
    const auto view = [&scope](const char *name) -> QString { return scope.prefix + QLatin1StringView(name); };
    const auto textMacro = [&](const char *macro, const QString &column, bool compareAsIs) {
        macros[QLatin1StringView(macro)] = QStringLiteral("and ") + textCondition(column, compareAsIs);
        statement.binds[TextBind] = pattern;
    };
    switch (kind) {
    case FindKind::Names: {
        const QString types = NameTypesCondition(options);
        if (types.isEmpty())
            return {};
        statement.sql = ObjectsNamesSql;
        macros[QStringLiteral("view_objects")] = view("objects");
        macros[QStringLiteral("types")] = types;
        textMacro("text", QStringLiteral("t.object_name"), asIs);
        if (!options.status.isEmpty())
            macros[QStringLiteral("status_condition")] = QStringLiteral("and STATUS = '") + options.status + u'\'';
        break;
    }
    case FindKind::Sources: {
        const QString types = SourceTypesCondition(options);
        if (types.isEmpty())
            return {};
        statement.sql = SourcesSql;
        statement.fetchRows = 1000;
        macros[QStringLiteral("select_owner")] = ownerColumnFirst;
        macros[QStringLiteral("view_source")] = dbaSource && !userScope ? QStringLiteral("dba_source") : view("source");
        macros[QStringLiteral("types")] = types;
        textMacro("text", QStringLiteral("t.text"), asIs);
        setStatusMacros(statement, options,
                        userScope ? QStringLiteral("and o.object_name = t.name and o.object_type = t.type")
                                  : QStringLiteral("and o.owner = t.owner and o.object_name = t.name and o.object_type = t.type"));
        break;
    }
    case FindKind::Views:
        statement.sql = ViewsSql;
        statement.fetchRows = 1000;
        macros[QStringLiteral("select_owner")] = ownerColumnFirst;
        macros[QStringLiteral("view_views")] = view("views");
        // Where the server has the text as VARCHAR2 it picks the candidates; the LONG text then
        // comes only for those (and for texts too long for that column).
        if (options.serverViewFilter) {
            macros[QStringLiteral("text")] = QStringLiteral("and (") + textCondition(QStringLiteral("t.text_vc"), asIs)
                                             + QStringLiteral(" or t.text_length > 4000)");
            statement.binds[TextBind] = pattern;
        }
        setViewStatusMacros(statement, options, "view_name", "VIEW");
        break;
    case FindKind::MViews:
        statement.sql = MViewsSql;
        statement.fetchRows = 1000;
        macros[QStringLiteral("select_owner")] = ownerColumnFirst;
        macros[QStringLiteral("view_mviews")] = view("mviews");
        setViewStatusMacros(statement, options, "mview_name", "MATERIALIZED VIEW");
        break;
    case FindKind::Columns:
        statement.sql = ColumnsSql;
        macros[QStringLiteral("view_tab_columns")] = view("tab_columns");
        textMacro("column_name", QStringLiteral("t.column_name"), true);
        break;
    case FindKind::Constraints:
        statement.sql = ConstraintsSql;
        macros[QStringLiteral("view_constraints")] = view("constraints");
        textMacro("constrain_name", QStringLiteral("t.constraint_name"), asIs);
        break;
    case FindKind::Comments:
        statement.sql = CommentsSql;
        macros[QStringLiteral("view_tab_comments")] = view("tab_comments");
        textMacro("comments", QStringLiteral("t.comments"), asIs);
        break;
    case FindKind::Indexes:
        statement.sql = IndexesSql;
        macros[QStringLiteral("view_indexes")] = view("indexes");
        textMacro("index_name", QStringLiteral("t.index_name"), asIs);
        break;
    case FindKind::ColComments:
        statement.sql = ColCommentsSql;
        macros[QStringLiteral("view_col_comments")] = view("col_comments");
        textMacro("comments", QStringLiteral("t.comments"), asIs);
        break;
    case FindKind::Schedulers: {
        const QString text = BuiltInTexts().GetText(QStringLiteral("FindScheduler"));
        QStringList conditions;
        if (options.kind("CBSchedulersComments"))
            conditions << textCondition(QStringLiteral("COMMENTS"), asIs);
        if (options.kind("CBSchedulers"))
            conditions << textCondition(QStringLiteral("p1"), asIs) << textCondition(QStringLiteral("p2"), asIs);
        macros[QStringLiteral("usl")] = QStringLiteral("and (") + conditions.join(QLatin1String(" or ")) + u')';
        statement.binds[TextBind] = pattern;
        macros.remove(QStringLiteral("select_owner"));
        if (userScope) {
            statement.sql = SchedulerTextForCurrentUser(text, options.user);
        } else {
            statement.sql = text;
            macros[QStringLiteral("owner")] = u'(' + scope.ownerCondition + QStringLiteral(" or  t.owner = '~')");
        }
        break;
    }
    }
    return statement;
}
