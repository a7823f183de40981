/*
 * Builds the rows of the completion list for the word before a caret. LoadAutoCompletePopupData
 * empties the rows, resolves the word to an object, and then takes one of three ways: the
 * bare-word list, a list already in the cache, or loadByKind, which gathers the members of that
 * kind of object. Dictionary reads go through rowsOf, and an empty optional there means no answer,
 * which is kept apart from an answer without rows. After the initial emptying the rows are only
 * added to, so the order of calls is the order of the rows. Finished lists go back into the cache
 * under the key they are later looked up by.
 */
#include "codeassist/completion/CompletionListLoader.h"

#include "codeassist/analysis/LocalDeclarations.h"
#include "codeassist/analysis/TablesInScope.h"
#include "codeassist/cache/CodeAssistCache.h"
#include "codeassist/completion/CompletionText.h"
#include "codeassist/completion/CursorColumns.h"
#include "codeassist/completion/PackageMembers.h"
#include "codeassist/completion/PopupData.h"
#include "codeassist/completion/SimpleQueryCache.h"
#include "codeassist/reads/DictionaryQuery.h"
#include "codeassist/reads/DictionaryReads.h"
#include "codeassist/reads/ReferenceLists.h"
#include "codeassist/text/ScriptObject.h"
#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/settings/SettingsStore.h"
#include "core/sqltext/DdlText.h"
#include "core/sqltext/StatementText.h"
#include "core/text/FeedbackTexts.h"
#include "platform/data/MemTable.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

namespace {

// databaseLinks reads these columns by position, so their order is part of the contract.
const QString kDatabaseLinks = QStringLiteral("select db_link, username, host from sys.all_db_links order by 1");
const QString kTypeAttributes = QStringLiteral(
    "select * from sys.all_type_attrs where owner=:o and type_name=:n order by attr_name");
// typeMembers takes the name from position 0 and the result count from position 1.
const QString kTypeMethods = QStringLiteral(
    "select method_name,results from sys.all_type_methods where owner=:o and type_name=:n order by 1");
// Rounds of replacing invalid names in a cursor's query before it is given up.
constexpr int kMaxCursorRounds = 20;
const QString kRowidComment = QStringLiteral("pseudocolumn returns the address of the row");

bool preference(const char *name)
{
    return Preferences().boolean(QString::fromLatin1(name));
}

// The returned function refers to rows and copies only the row number, so it must not outlive the
// rows it was made from.
DictionaryRowText rowText(const QueryRows &rows, int row)
{
    return [&rows, row](const char *column) { return rows.text(row, column); };
}

// The lower-cased type label of a column row of the dictionary.
QString columnLabel(const QueryRows &rows, int row)
{
    return ColumnTypeLabel(rowText(rows, row)).toLower();
}

// Decides whether a rowid row is offered. Views are left out, and external tables are too;
// aliasColumns adds the latter itself.
bool isTableKind(TObjectTypeWj type)
{
    return type == wjTable || type == wjIndOrgTable || type == wjPartitionedTable || type == wjPartitionedIndOrgTable;
}

// The cache's member key: a local type's range number only finds the type in this text, so its fields are
// kept under the type's name alone.
QString cacheMember(const ResolvedObject &object)
{
    return object.type == wjVarLocalType ? QString() : object.procFunc;
}

// The temporary table of one part of a list, laid out as MT_PopupData.
struct PopupPart
{
    PopupPart() { CreatePopupDataTable(rows); }
    MemTable rows;
};

} // namespace

CompletionListLoader::CompletionListLoader(TDM &dm, CodeAssistCache &cache, MemTable &MT_PopupData,
                                           DictionaryReads &reads)
    : m_dm(dm)
    , m_cache(cache)
    , m_rows(MT_PopupData)
    , m_reads(reads)
{
}

// The cache is a direct child of the data module, so loaders over the same module share one
// instance. It is created on first use and goes away with its parent.
SimpleQueryCache &CompletionListLoader::simpleQueryCacheOf(TDM &dm)
{
    if (auto *reuse = dm.findChild<SimpleQueryCache *>(QString(), Qt::FindDirectChildrenOnly))
        return *reuse;
    return *new SimpleQueryCache(dm.MT_Cache_SimpleQuery, &dm);
}

QString CompletionListLoader::sqlText(const QString &name) const
{
    return m_dm.TS.GetText(name);
}

// The kind of one of the connected user's objects as the data module's list has it; the list
// answers also while the cache does not hold it (switched off, or emptied by DDL).
TObjectTypeWj CompletionListLoader::ownObjectKind(const QString &name) const
{
    const MemTable &objects = m_dm.MT_CurrentUserObjects;
    if (!objects.isActive())
        return wjUnknown;
    // The search ignores case. An inactive list and a name that is not in it both give wjUnknown,
    // so callers cannot tell the two apart.
    const std::optional<int> row =
        objects.findRow(QStringLiteral("Name"), {DeleteKavichki(name)}, LocateOption::CaseInsensitive);
    return row ? GetObjectTypeFromText(objects.valueAt(*row, objects.fieldByName(QStringLiteral("Type")).index()).toString())
               : wjUnknown;
}

// Chooses between the paired dictionary statements: the one for the connected user takes no owner,
// the other needs it as a bind or as part of a pair.
bool CompletionListLoader::ownedByUser(const QString &owner) const
{
    return owner.compare(m_dm.User, Qt::CaseInsensitive) == 0;
}

std::optional<QueryRows> CompletionListLoader::rowsOf(const DictionaryQuery &query)
{
    // The lambda holds its own copy of the query, so it does not depend on the caller's object
    // still being there when it runs.
    return m_reads.read<QueryRows>(query.key(), [query](OracleSession &session) { return query.run(session); });
}

// Returns false only when the read gave no answer; an answer with no rows returns true without
// calling the visitor. tableColumns relies on this to keep an empty result but not a missing one.
// The rows are complete before the first visit, so an error from the read leaves nothing half
// added.
bool CompletionListLoader::forEachRow(const QString &sql, const QStringList &names, const QVariantList &values,
                                      const RowVisitor &row, const Macros &macros)
{
    const std::optional<QueryRows> rows = rowsOf(DictionaryQuery(sql, names, values, macros));
    if (!rows)
        return false;
    for (int i = 0; i < rows->rows.size(); ++i)
        row(*rows, i);
    return true;
}

void CompletionListLoader::store(const QString &word, const QString &owner, const QString &name,
                                 const QString &member, int kind, MemTable &list)
{
    // A list made without some of the dictionary's rows (a busy session) is not kept.
    if (m_reads.complete())
        m_cache.SaveCodeAssistentDataToCache(word, owner, name, member, kind, list);
}

void CompletionListLoader::LoadAutoCompletePopupData(const CompletionRequest &request)
{
    QString word = CompletionWordBeforeCaret(request.caretLine, request.caretColumn);
    m_rows.emptyTable();
    ResolvedObject object;
    // A nonzero code is itself the object kind, so it is cast without any resolving. Owner and
    // name stay empty, and such lists are therefore cached by their kind alone.
    if (const int code = CompletionPercentCode(request.caretLine)) {
        word.clear();
        object.type = TObjectTypeWj(code);
    } else if (!word.isEmpty()) {
        // The resolver takes a position one past request.caret, while the calls on the analysis
        // take request.caret unchanged. The second resolver call in aliasColumns adds the same
        // one.
        object = IdentifierResolver(m_dm, m_cache, m_reads)
                     .GetObjectTypeFromInputWord(word, request.text, request.caret + 1, true, request.editor);
    }
    // Reached for an empty word as well as for one that the resolver does not know.
    if (object.type == wjUnknown) {
        bareWords(word, request);
        return;
    }
    // The key must be built from the same parts as in the store call at the end of loadByKind, or
    // a stored list would not be found again.
    if (m_cache.LoadCodeAssistentDataFromCache(object.owner, object.name, cacheMember(object), object.type, m_rows))
        return;
    loadByKind(word, object, request);
}

void CompletionListLoader::loadByKind(const QString &word, const ResolvedObject &object,
                                      const CompletionRequest &request)
{
    bool keep = true;
    switch (object.type) {
    case wjDatabase_Links:
        databaseLinks();
        break;
    case wjPackage:
        packageMembers(object);
        break;
    case wjSequence:
        AppendPopupRow(m_rows, QStringLiteral("nextval"), QStringLiteral("integer"));
        AppendPopupRow(m_rows, QStringLiteral("currval"), QStringLiteral("integer"));
        break;
    case wjTable:
    case wjIndOrgTable:
    case wjPartitionedTable:
    case wjPartitionedIndOrgTable:
        GetAsTable(object.owner, object.name, true);
        break;
    case wjView:
        GetAsTable(object.owner, object.name, false);
        break;
    case wjType:
    case wjType_Body:
    case wjVarTypeVariable:
        typeMembers(object);
        break;
    case wjUser:
        userObjects(object);
        // userObjects adds nothing when its options are off, so an empty list says little about
        // the schema. It is not kept, and the next request asks again.
        keep = !m_rows.isEmpty();
        break;
    case wjQueryAlias:
        // Returns past the common store call because aliasColumns stores its list itself, under
        // the owner and name it works out for the source.
        aliasColumns(word, object.name, request);
        return;
    case wjSQLFunction:
        m_rows.loadFromDataSet(DM_SPR->MT_SQLFunctions);
        break;
    case wjVarCursor:
        // For a cursor procFunc carries the text of its query, which through cacheMember also
        // becomes part of the cache key. Two cursors with different queries thus get separate
        // lists.
        cursorColumns(object.procFunc);
        break;
    case wjVarRowTypeVariable:
        rowTypeColumns(object);
        break;
    case wjVarLocalType:
        localTypeFields(object, request);
        break;
    case wjPercentSymbol:
    case wjPercentSymbolAfterTableView:
        keywords({QStringLiteral("type"), QStringLiteral("rowtype")});
        break;
    case wjPercentSymbolAfterSQL:
        keywords({QStringLiteral("notfound"), QStringLiteral("found"), QStringLiteral("rowcount"),
                  QStringLiteral("isopen")});
        break;
    case wjPercentSymbolAfterColumn:
        keywords({QStringLiteral("type")});
        break;
    default:
        break;
    }
    if (keep)
        store(word, object.owner, object.name, cacheMember(object), object.type, m_rows);
}

void CompletionListLoader::keywords(const QStringList &names)
{
    for (const QString &name : names)
        AppendPopupRow(m_rows, name, QStringLiteral("keyword"));
}

// Bare words: the columns of the statement's tables (reused per table list), the declarations
// visible from the caret, then everything that does not depend on the statement (cached under the
// one key of bare words). A dotted word that names nothing gets the declarations alone.
void CompletionListLoader::bareWords(const QString &word, const CompletionRequest &request)
{
    const bool dotted = word.contains(u'.');
    if (!dotted)
        tableColumns(request);
    AddCodeVariables(request);
    if (!dotted)
        statementIndependentRows(word);
}

void CompletionListLoader::tableColumns(const CompletionRequest &request)
{
    // Without an analysis the tables of the statement are unknown and no columns are offered.
    if (!request.editor.analysis)
        return;
    std::vector<TTablesItem> tables;
    GetTablesListFromCurrPos(*request.editor.analysis, request.caret, tables);
    QStringList pairs;
    QStringList names;
    bool allOwnedByUser = true;
    // Values are turned into literals here because both lists are put into the statement text as
    // macros, not bound. HR.EMP and HR.DEPT give the pairs ('HR','EMP'),('HR','DEPT') and the
    // names 'EMP','DEPT'. The flag drops to false at the first foreign owner and stays so.
    const auto add = [&](const QString &owner, const QString &name) {
        pairs.append(u'(' + SqlStringLiteral(owner) + u',' + SqlStringLiteral(name) + u')');
        names.append(SqlStringLiteral(name));
        allOwnedByUser = allOwnedByUser && ownedByUser(owner);
    };
    MemTable &synonyms = m_dm.MT_CurrentUserSynonyms;
    for (const TTablesItem &table : tables) {
        add(table.TableOwner, table.TableName);
        // A name in the user's own schema may be a synonym, so its target is added beside the name
        // itself. If HR.E stands for SALES.ORDERS, both pairs are asked for, and the foreign owner
        // switches the query below to the one by pairs. Only one step is followed from a synonym.
        if (!ownedByUser(table.TableOwner) || !synonyms.isActive())
            continue;
        if (const std::optional<int> row = synonyms.findRow(QStringLiteral("SYNONYM_NAME"), {table.TableName},
                                                            LocateOption::CaseInsensitive))
            add(synonyms.valueAt(*row, synonyms.fieldByName(QStringLiteral("TABLE_OWNER")).index()).toString(),
                synonyms.valueAt(*row, synonyms.fieldByName(QStringLiteral("TABLE_NAME")).index()).toString());
    }
    if (pairs.isEmpty())
        return;
    // The joined pairs are the key, so the same tables in another order make a separate entry.
    const QString key = pairs.join(u',');
    SimpleQueryCache &reuse = simpleQueryCacheOf(m_dm);
    if (reuse.appendRowsOf(key, m_rows))
        return;
    // Columns are collected apart from m_rows, so that the reuse cache gets nothing else and a
    // failed read leaves the shown rows as they were.
    PopupPart columns;
    const auto column = [&](const QueryRows &rows, int row) {
        const QString owner = rows.text(row, "OWNER");
        // The table is shown with its owner only when that is another user: (EMP) for an own
        // table, (SALES.ORDERS) for a foreign one.
        const QString table =
            ownedByUser(owner) ? rows.text(row, "TABLE_NAME") : owner + u'.' + rows.text(row, "TABLE_NAME");
        AppendPopupRow(columns.rows, AnsiLowerCaseForObjName(rows.text(row, "COLUMN_NAME")),
                       columnLabel(rows, row),
                       u'(' + table + QStringLiteral(")   ") + rows.text(row, "COMMENTS"));
    };
    bool answered = true;
    try {
        // Names alone are enough when there is a single owner; with several owners they could
        // match a table of the same name in the wrong schema, so the other statement gets whole
        // pairs.
        if (allOwnedByUser)
            answered = forEachRow(sqlText(QStringLiteral("GetColumnsForTablesListUser")), {}, {}, column,
                                  {{QStringLiteral("o"), SqlStringLiteral(m_dm.User)},
                                   {QStringLiteral("n"), names.join(u',')}});
        else
            answered = forEachRow(sqlText(QStringLiteral("GetColumnsForTablesList")), {}, {}, column,
                                  {{QStringLiteral("n"), pairs.join(u',')}});
    } catch (const OracleError &error) {
        // A lost connection goes on to the caller, since the reads that follow would need it too.
        if (error.isConnectionLoss())
            throw;
        // Without the columns the list still offers everything else.
    }
    // No answer must not be kept as if the tables had no columns; returning here lets the next
    // request ask again.
    if (!answered)
        return;
    reuse.keep(key, columns.rows);
    m_rows.loadFromDataSet(columns.rows);
}

void CompletionListLoader::statementIndependentRows(const QString &word)
{
    // This lookup appends, because m_rows already holds the columns and declarations of the
    // current statement. Preferences are read only on a miss, so a cached list reflects the
    // options in force when it was built.
    if (m_cache.AppendCodeAssistentDataFromCache({}, {}, {}, wjUnknown, m_rows))
        return;
    // Built in its own table, because m_rows also holds rows of this one statement, which must not
    // get into a list shared by all bare words.
    PopupPart rest;
    if (m_dm.MT_CurrentUserObjects.isActive())
        rest.rows.loadFromDataSet(m_dm.MT_CurrentUserObjects);
    // False only when the user names were wanted and the read gave no answer. With the option off
    // nothing is missing, so the list counts as whole and may be saved.
    const bool whole = !preference("CBDescribeUsers") || AddUsersToPopupData(rest.rows);
    if (DM_SPR) {
        DM_SPR->InitMTSpr();
        const std::pair<const char *, MemTable *> dictionaries[] = {
            {"CBDescribeStandardFunctions", &DM_SPR->MT_SQLFunctions},
            {"CBDescribeDataTypes", &DM_SPR->MT_DataTypes},
            {"CBDescribeKeywords", &DM_SPR->MT_Keywords},
            {"CBDescribeTemplates", &DM_SPR->MT_Template},
            {"CBDescribeDataDictionaryViews", &DM_SPR->MT_DataDictionaryViews},
        };
        for (const auto &[option, table] : dictionaries) {
            if (preference(option))
                rest.rows.loadFromDataSet(*table);
        }
    }
    if (whole)
        m_cache.SaveCodeAssistentDataToCache(word, {}, {}, {}, wjUnknown, rest.rows);
    m_rows.loadFromDataSet(rest.rows);
}

// Returns false without adding a row when the names could not be read; the caller then shows its
// list but does not save it.
bool CompletionListLoader::AddUsersToPopupData(MemTable &target)
{
    const std::optional<QStringList> users = DatabaseUsers(m_reads);
    if (!users)
        return false;
    for (const QString &user : *users)
        AppendPopupRow(target, AnsiLowerCaseForObjName(user), QStringLiteral("User"));
    return true;
}

void CompletionListLoader::AddCodeVariables(const CompletionRequest &request)
{
    if (!request.editor.analysis)
        return;
    for (const TLocalDeclaration &declaration : GetAllUpVariables(*request.editor.analysis, request.caret))
        AppendPopupRow(m_rows, declaration.varName, declaration.typeName, declaration.commText);
}

void CompletionListLoader::GetAsTable(const QString &owner, const QString &name, bool ATableType)
{
    bool commented = false;
    const auto column = [&](const QueryRows &rows, int row) {
        const QString comment = rows.text(row, "COMMENTS");
        commented = commented || !comment.isEmpty();
        AppendPopupRow(m_rows, AnsiLowerCaseForObjName(rows.text(row, "COLUMN_NAME")), columnLabel(rows, row),
                       comment);
    };
    if (ownedByUser(owner))
        forEachRow(sqlText(QStringLiteral("GetColumnsForAutoSubstitutionCurrentUser")), {QStringLiteral("n")}, {name},
                   column);
    else
        forEachRow(sqlText(QStringLiteral("GetColumnsForAutoSubstitution")),
                   {QStringLiteral("o"), QStringLiteral("n")}, {owner, name}, column);
    // The rowid row is added only to a table for which columns were found. A lone rowid would make
    // the list look filled and keep aliasColumns from describing the source. Its comment is set
    // only if some column has one.
    if (ATableType && !m_rows.isEmpty())
        AppendPopupRow(m_rows, QStringLiteral("rowid"), QStringLiteral("rowid"), commented ? kRowidComment : QString());
}

void CompletionListLoader::aliasColumns(const QString &word, const QString &aliased, const CompletionRequest &request)
{
    // A parenthesis at either end is enough, so "(select 1 a from dual)" and "table(f(x))" are
    // both handled as expressions: no owner or name is split off, and the columns come from
    // describing the text.
    const bool subquery = aliased.startsWith(u'(') || aliased.endsWith(u')');
    QString owner;
    QString name;
    if (!subquery) {
        // The split is at the first dot: "hr.emp" gives the owner HR and the name EMP.
        const qsizetype dot = aliased.indexOf(u'.');
        if (dot >= 0) {
            owner = AnsiUpperCaseForObjNameCharByChar(aliased.left(dot));
            name = AnsiUpperCaseForObjNameCharByChar(aliased.mid(dot + 1));
        } else {
            name = AnsiUpperCaseForObjNameCharByChar(aliased);
            const bool dictionary = DM_SPR
                                    && DM_SPR->MT_DataDictionaryViews
                                           .findRow(QStringLiteral("Name"), {name}, LocateOption::CaseInsensitive)
                                           .has_value();
            // SYS is the starting owner for a name in the list of dictionary views. Unless it
            // begins with DBMS_, the resolver is asked once more and its owner and name win if it
            // knows the object.
            if (dictionary) {
                owner = QStringLiteral("SYS");
                if (!name.startsWith(QLatin1String("DBMS_"))) {
                    const ResolvedObject again = IdentifierResolver(m_dm, m_cache, m_reads)
                                                     .GetObjectTypeFromInputWord(name, request.text, request.caret + 1,
                                                                                 false, request.editor);
                    if (again.type != wjUnknown) {
                        owner = again.owner;
                        name = again.name;
                    }
                }
            } else {
                // In the script of an object that names its owner, a bare table name is looked for
                // in that schema first; otherwise the connected user is assumed.
                owner = GetOraObjectWjFromScript(request.text, false).ObjectOwner;
                if (owner.isEmpty())
                    owner = m_dm.User;
            }
        }
        // A second lookup, now by the resolved owner and name. The first, in
        // LoadAutoCompletePopupData, used the source as the resolver gave it, so "emp" and
        // "hr.emp" can meet here in one entry.
        if (m_cache.LoadCodeAssistentDataFromCache(owner, name, {}, wjQueryAlias, m_rows))
            return;
        // The kind matters only for the rowid row. The cache is asked first, then the user's own
        // object list; a foreign object missing from the cache stays unknown and gets no rowid.
        TObjectTypeWj known = m_cache.CheckObjByOwnInCache(owner, name);
        if (known == wjUnknown && ownedByUser(owner))
            known = ownObjectKind(name);
        GetAsTable(owner, name, isTableKind(known) || known == wjExternalTable);
    }
    // Covers subqueries and names for which the dictionary gave no columns. The text is wrapped,
    // so "(select 1 a from dual)" becomes "select * from (select 1 a from dual) where 1=0", and
    // the condition keeps it from selecting any row.
    if (m_rows.isEmpty()) {
        QString from = name;
        if (subquery)
            from = aliased;
        else if (!owner.isEmpty())
            from = owner + u'.' + name;
        // A source the server cannot describe offers no columns.
        describeColumns(QStringLiteral("select * from ") + from + QStringLiteral(" where 1=0"));
    }
    // A subquery has no name of its own, so its whole text stands in for the name in the key.
    store(word, owner, subquery ? aliased : name, {}, wjQueryAlias, m_rows);
}

// The columns a statement would return, from describing it without running it; the error when
// the server cannot describe it (the list then has no columns from it).
std::optional<OracleError> CompletionListLoader::describeColumns(const QString &sql)
{
    DictionaryQuery query{sql};
    query.describeOnly = true;
    try {
        const std::optional<QueryRows> described = rowsOf(query);
        // No answer returns the same as success, so cursorColumns stops there and does not start
        // rewriting a query the server has not judged.
        if (!described)
            return std::nullopt;
        // Rows are added only after the describe has succeeded, so repeated attempts by
        // cursorColumns leave no duplicates. Names and kinds are parallel lists.
        for (int i = 0; i < described->fields.size(); ++i)
            AppendPopupRow(m_rows, AnsiLowerCaseForObjName(described->fields.at(i)),
                           GetFieldTypeAsString(described->kinds.at(i)));
    } catch (const OracleError &error) {
        return error;
    }
    return std::nullopt;
}

// A cursor's query refers to variables and parameters the server does not know: each name it
// reports as invalid becomes a bind variable, until the query describes or a round finds nothing
// more to replace.
void CompletionListLoader::cursorColumns(const QString &cursorQuery)
{
    QString sql = cursorQuery;
    // A replacement is only tested by the describe of the next round, so with 20 rounds at most 19
    // replacements can still lead to columns.
    for (int round = 1; round <= kMaxCursorRounds; ++round) {
        const std::optional<OracleError> failure = describeColumns(sql);
        if (!failure)
            return;
        bool replaced = false;
        // Error 904 names the invalid identifier. If the first round reports P_ID in "select *
        // from t where id = p_id", it becomes :v1, and a name found in the second round becomes
        // :v2. Numbering by round keeps the binds distinct.
        if (failure->code() == 904) {
            sql = ReplaceSqlIdentifier(sql, InvalidIdentifierOf(failure->message()), QStringLiteral(":v%1").arg(round),
                                       replaced);
        } else if (failure->code() == 22806) {
            // Dropping the dot turns ":new.id" into the plain bind name ":newid". A second pass
            // finds nothing to change, and the comparison with the earlier text then ends the
            // loop.
            const QString before = sql;
            sql.replace(QLatin1String(":new."), QLatin1String(":new"), Qt::CaseInsensitive);
            sql.replace(QLatin1String(":old."), QLatin1String(":old"), Qt::CaseInsensitive);
            replaced = sql != before;
        }
        // The same text would fail in the same way again, so an unchanged query ends the attempts.
        if (!replaced)
            return;
    }
}

void CompletionListLoader::packageMembers(const ResolvedObject &object)
{
    QString source;
    // Pieces are joined in the order they arrive with nothing put between them, so the statement
    // has to return the source in order.
    const auto line = [&source](const QueryRows &rows, int row) { source += rows.value(row, 0).toString(); };
    if (ownedByUser(object.owner))
        forEachRow(sqlText(QStringLiteral("GetSourceTextUser")), {QStringLiteral("t"), QStringLiteral("n")},
                   {QStringLiteral("PACKAGE"), object.name}, line);
    else
        forEachRow(sqlText(QStringLiteral("GetSourceText")),
                   {QStringLiteral("t"), QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("DBLink")},
                   {QStringLiteral("PACKAGE"), object.owner, object.name, QVariant()}, line);
    if (AddPackageMembers(source, *m_dm.SyntAnalyzerPLSQL, m_rows))
        return;
    // Without readable source (a wrapped package) the arguments dictionary still names the members.
    const auto member = [this](const QueryRows &rows, int row) {
        // IN marks the row as a procedure and any other value as a function. A row with OUT and
        // the type NUMBER is shown as a function with "return number"; without a type label the
        // remark stays empty.
        const bool procedure = rows.text(row, "IN_OUT") == u"IN";
        const QString label = columnLabel(rows, row);
        AppendPopupRow(m_rows, AnsiLowerCaseForObjName(rows.text(row, "OBJECT_NAME")),
                       procedure ? QStringLiteral("procedure") : QStringLiteral("function"),
                       procedure || label.isEmpty() ? QString() : QStringLiteral("return ") + label);
    };
    if (ownedByUser(object.owner))
        forEachRow(sqlText(QStringLiteral("GetFuncsFromPacUser")), {QStringLiteral("n")}, {object.name}, member);
    else
        forEachRow(sqlText(QStringLiteral("GetFuncsFromPac")), {QStringLiteral("o"), QStringLiteral("n")},
                   {object.owner, object.name}, member);
}

void CompletionListLoader::databaseLinks()
{
    forEachRow(kDatabaseLinks, {}, {}, [this](const QueryRows &rows, int row) {
        AppendPopupRow(m_rows, AnsiLowerCaseForObjName(rows.value(row, 0).toString()), QStringLiteral("database link"),
                       (QStringLiteral("username: ") + rows.value(row, 1).toString() + QStringLiteral(" host: ")
                        + rows.value(row, 2).toString())
                           .toLower());
    });
}

void CompletionListLoader::typeMembers(const ResolvedObject &object)
{
    // Names and values pair up by position and serve both statements. They are compared exactly,
    // so owner and type name must be spelled as in the dictionary.
    const QStringList names{QStringLiteral("o"), QStringLiteral("n")};
    const QVariantList values{object.owner, object.name};
    forEachRow(kTypeAttributes, names, values, [this](const QueryRows &rows, int row) {
        AppendPopupRow(m_rows, rows.text(row, "ATTR_NAME"), AttributeTypeLabel(rowText(rows, row)).toLower());
    });
    forEachRow(kTypeMethods, names, values, [this](const QueryRows &rows, int row) {
        // A nonzero result count means the method returns something and is labelled a function.
        AppendPopupRow(m_rows, rows.value(row, 0).toString(),
                       rows.value(row, 1).toInt() != 0 ? QStringLiteral("function") : QStringLiteral("procedure"));
    });
}

void CompletionListLoader::userObjects(const ResolvedObject &object)
{
    if (!preference("CBCodeAssistantDescribeUsers"))
        return;
    // The first part completes the preference name, the second is the object type as the
    // dictionary spells it. With only Tables and MaterializedViews ticked, the macro uo becomes
    // 'TABLE','MATERIALIZED VIEW'.
    static const std::pair<const char *, const char *> kinds[] = {
        {"Tables", "TABLE"},       {"Views", "VIEW"},         {"MaterializedViews", "MATERIALIZED VIEW"},
        {"Sequences", "SEQUENCE"}, {"Functions", "FUNCTION"}, {"Procedures", "PROCEDURE"},
        {"Packages", "PACKAGE"},   {"Synonyms", "SYNONYM"},   {"Types", "TYPE"},
    };
    QStringList chosen;
    for (const auto &[box, kind] : kinds) {
        if (Preferences().boolean(QStringLiteral("CBCodeAssistantDescribeUsers") + QLatin1String(box)))
            chosen.append(SqlStringLiteral(QString::fromLatin1(kind)));
    }
    // With no kind chosen the macro would be empty and the statement would have no types to select
    // by.
    if (chosen.isEmpty())
        return;
    const auto row = [this](const QueryRows &rows, int i) {
        AppendPopupRow(m_rows, rows.value(i, 0).toString(), rows.value(i, 1).toString().toLower(),
                       rows.value(i, 2).toString());
    };
    const Macros macros{{QStringLiteral("uo"), chosen.join(u',')}};
    if (ownedByUser(object.owner))
        forEachRow(sqlText(QStringLiteral("GetObjectForCurrentUser")), {}, {}, row, macros);
    else
        forEachRow(sqlText(QStringLiteral("GetObjectsForUser")), {QStringLiteral("o")}, {DeleteKavichki(object.owner)},
                   row, macros);
}

// Uses the same statements as GetAsTable but adds no rowid, which a %rowtype record does not have,
// and leaves the column names in the dictionary's case.
void CompletionListLoader::rowTypeColumns(const ResolvedObject &object)
{
    const auto column = [this](const QueryRows &rows, int row) {
        AppendPopupRow(m_rows, rows.text(row, "COLUMN_NAME"), columnLabel(rows, row),
                       rows.text(row, "COMMENTS"));
    };
    if (ownedByUser(object.owner))
        forEachRow(sqlText(QStringLiteral("GetColumnsForAutoSubstitutionCurrentUser")), {QStringLiteral("n")},
                   {object.name}, column);
    else
        forEachRow(sqlText(QStringLiteral("GetColumnsForAutoSubstitution")),
                   {QStringLiteral("o"), QStringLiteral("n")}, {object.owner, object.name}, column);
}

void CompletionListLoader::localTypeFields(const ResolvedObject &object, const CompletionRequest &request)
{
    PlsqlAnalysis *analysis = request.editor.analysis;
    bool isNumber = false;
    // For a local type procFunc is the index of its range, valid only against the analysis it was
    // taken from. Text that is not a number, or an index outside the current ranges, gives no
    // rows.
    const int typeRange = object.procFunc.toInt(&isNumber);
    if (!analysis || !isNumber)
        return;
    const std::vector<TextRange> &ranges = analysis->ranges();
    if (typeRange < 0 || size_t(typeRange) >= ranges.size())
        return;
    const TextRange &type = ranges[size_t(typeRange)];
    // A type that is not closed yet, as while it is being typed, reaches to the end of the tokens.
    const int typeEnd = type.isOpen() ? int(analysis->tokens().size()) : type.lastToken;
    for (size_t i = size_t(typeRange) + 1; i < ranges.size(); ++i) {
        const TextRange &range = ranges[i];
        // Stopping here relies on the ranges being ordered by their first token; a later field in
        // an unordered list would be missed.
        if (range.firstToken > typeEnd)
            break;
        if (range.rule->kind != BlockRuleKind::Variable)
            continue;
        // The first token is the field's name and its type text starts at the next. A closed range
        // over tokens 40 to 42 gives the text of 41 to 42, an open one only that of 41, so an
        // unfinished field does not swallow what follows.
        const int last = range.isOpen() ? range.firstToken + 1 : range.lastToken;
        AppendPopupRow(m_rows, analysis->tokenText(range.firstToken).toString().toLower(), QStringLiteral("variable"),
                       GetRangeTextForVar(*analysis, range.firstToken + 1, last, true));
    }
}
