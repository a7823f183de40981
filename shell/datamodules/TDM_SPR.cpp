/*
 * Holds reference lists read from the database through the main session, together with the
 * built-in word tables of the code assistant. The constructor only prepares the statements; a
 * query is opened when a list is first asked for, and an active query then counts as "already
 * read". Opening QUsers refreshes UsersList through an event, whereas the other lists are copied
 * by their load methods. The data module has to exist first, since its main session is given to
 * the queries here.
 */
#include "shell/datamodules/TDM_SPR.h"

#include "core/data/TOraDataSetHelper.h"
#include "core/messages/Messages.h"
#include "core/texts/BuiltInTexts.h"
#include "core/texts/TextsStore.h"
#include "core/texts/CodeAssistDictionaries.h"
#include "platform/oracle/driver/OracleError.h"
#include "shell/datamodules/MemTableFields.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/TDM.h"

TDM_SPR *DM_SPR = nullptr;

namespace {


// The filter text names the user column of ALL_USERS; other schemas are those it lets through.
const QString kTablesForFK = QStringLiteral(
    "select t.owner, t.table_name\n"
    "  from sys.all_tables t\n"
    " where t.secondary = 'N'\n"
    "   and t.temporary = 'N'\n"
    "   and t.iot_name is null\n"
    "   and (t.owner = user\n"
    "        or t.owner in (select username from sys.all_users where &users_filter and username <> 'PUBLIC'))\n"
    " order by decode(t.owner, user, 0, 1), t.owner, t.table_name");

// Rows of one constraint stay together, in key order. A primary key PK1 on (A, B) and a unique key
// UQ1 on (C) give PK1/A, PK1/B, UQ1/C, so a reader can start a new key whenever the constraint
// name changes.
const QString kColumnsForTable = QStringLiteral(
    "select c.constraint_name, cc.column_name\n"
    "  from sys.all_constraints c\n"
    "  join sys.all_cons_columns cc\n"
    "    on cc.owner = c.owner\n"
    "   and cc.constraint_name = c.constraint_name\n"
    " where c.owner = :o\n"
    "   and c.table_name = :n\n"
    "   and c.constraint_type in ('P', 'U')\n"
    " order by decode(c.constraint_type, 'P', 0, 1), c.constraint_name, cc.position");

// The walk goes from an object to what it references, then treats that as the next dependent. If A
// uses B and B uses C, the subquery yields B and C, and the first branch of the "or" adds A
// itself. NOCYCLE is needed because units can depend on each other, as two package bodies calling
// each other's packages do. Two types are bound so that a specification and its body can be tested
// together, for example PACKAGE and PACKAGE BODY.
const QString kTestDependency = QStringLiteral(
    "select o.owner, o.object_name, o.object_type\n"
    "  from sys.all_probe_objects o\n"
    " where o.debuginfo = 'F'\n"
    "   and o.owner not in ('SYS', 'SYSTEM')\n"
    "   and o.object_name <> 'DUAL'\n"
    "   and o.object_type in ('PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', 'TRIGGER', 'TYPE BODY')\n"
    "   and ((o.owner = :o and o.object_name = :n and o.object_type in (:t, :t2))\n"
    "        or (o.owner, o.object_name, o.object_type) in (\n"
    "           -- everything the object depends on, directly or not\n"
    "           select d.referenced_owner, d.referenced_name, d.referenced_type\n"
    "             from sys.all_dependencies d\n"
    "            start with d.owner = :o and d.name = :n and d.type in (:t, :t2)\n"
    "          connect by nocycle prior d.referenced_owner = d.owner\n"
    "                 and prior d.referenced_name = d.name\n"
    "                 and prior d.referenced_type = d.type))\n"
    " order by 1, 2, 3");

void setUp(OracleQuery &query, const QString &sql, const QString &keyFields = {})
{
    // All rows are fetched on opening, because firstColumn counts on recordCount to cover the
    // whole result.
    query.setFetchAll(true);
    query.setSql(sql);
    query.setKeyFields(keyFields);
}

void declareNameParams(OracleQuery &query, const QStringList &names)
{
    for (const QString &name : names)
        DeclareNameParam(query.paramByName(name));
}

QList<FieldDef> nameAndType(int size)
{
    return {{QStringLiteral("Name"), FieldKind::String, size}, {QStringLiteral("Type"), FieldKind::String, size}};
}

void fill(MemTable &table, const QList<FieldDef> &fields, const QList<DictionaryWord> &words)
{
    CreateMemTable(table, fields);
    // Each word offers three values and is cut to the number of fields, so a two-field table takes
    // Name and Type and drops the comment. The fields must therefore begin in the order Name,
    // Type, Comment.
    for (const DictionaryWord &word : words)
        table.appendRow(QVariantList{word.Name, word.Type, word.Comment}.mid(0, fields.size()));
}

// Sets the Type field of every row.
void setType(MemTable &table, const QString &type)
{
    const int field = table.fieldByName(QStringLiteral("Type")).index();
    for (table.first(); !table.eof(); table.next()) {
        table.edit();
        table.setValue(field, type);
        table.post();
    }
    // Puts the cursor back on the first row, since the loop leaves it past the end.
    table.first();
}

// A closed query gives an empty list, so callers need no check after an open that failed. Rows are
// read by index, which leaves the query's cursor where it was.
QStringList firstColumn(const OracleQuery &query)
{
    QStringList values;
    if (!query.isActive())
        return values;
    for (int row = 0; row < query.recordCount(); ++row)
        values.append(query.valueAt(row, 0).toString());
    return values;
}

} // namespace

TDM_SPR::TDM_SPR(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM_SPR"));
    for (OracleQuery *query : queries())
        query->setSession(DM ? &DM->OraSessionMain : nullptr);

    setUp(QUsers, QStringLiteral("select username from sys.all_users"), QStringLiteral("USERNAME"));
    // Tied to the open itself, so UsersList also follows when other code opens QUsers directly.
    QUsers.setHandler(DataSetEvent::AfterOpen, [this](DataSet &) { UpdateUsersList(); });
    // Gets no statement here: LoadRolesList chooses between two of them each time it runs.
    QRolesList.setFetchRows(200);
    QRolesList.setFetchAll(true);
    setUp(QDBLinks, QStringLiteral("select db_link from sys.all_db_links"));
    setUp(QDirectories, QStringLiteral("select directory_name from sys.all_directories order by 1"));
    setUp(QTablespaces, TablespacesSql(), QStringLiteral("TABLESPACE_NAME"));
    setUp(QTablesForFK, kTablesForFK);
    // The filter is a macro because it is a piece of SQL text, which a bind parameter cannot
    // carry.
    QTablesForFK.setMacro(QStringLiteral("users_filter"), BuiltInTexts().GetMinSQL(QStringLiteral("UsersFilterWhere")));
    setUp(QColumnsForTable, kColumnsForTable);
    declareNameParams(QColumnsForTable, {QStringLiteral("o"), QStringLiteral("n")});
    setUp(Qsystem_privilege_map, QStringLiteral("select name from sys.system_privilege_map order by 1"),
          QStringLiteral("NAME"));
    setUp(QTestDependency, kTestDependency);
    TOraDataSetHelper::MinSQL(QTestDependency);
    declareNameParams(QTestDependency, {QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("t2")});
    loadDictionaries();
    DM_SPR = this;
}

TDM_SPR::~TDM_SPR()
{
    if (DM_SPR == this)
        DM_SPR = nullptr;
}

void TDM_SPR::loadDictionaries()
{
    const CodeAssistDictionaries dictionaries = CodeAssistDictionaries::load(CodeAssistDictionaries::BuiltInFolder());
    fill(MT_Keywords, nameAndType(100), dictionaries.Keywords);
    fill(MT_DataDictionaryViews, nameAndType(100), dictionaries.DataDictionaryViews);
    fill(MT_DataTypes, nameAndType(50), dictionaries.DataTypes);
    fill(MT_SQLFunctions, nameAndType(50) << FieldDef{QStringLiteral("Comment"), FieldKind::String, 1000},
         dictionaries.SQLFunctions);
    CreateMemTable(MT_Template, nameAndType(100) << FieldDef{QStringLiteral("Comment"), FieldKind::String, 1000}
                                                 << FieldDef{QStringLiteral("ImgInd"), FieldKind::Integer, 0}
                                                 << FieldDef{QStringLiteral("Template"), FieldKind::String, 1000});
    for (const CodeTemplate &item : dictionaries.Templates)
        MT_Template.appendRow({item.Name, item.Type, item.Comment, item.ImgInd, item.Template});
}

void TDM_SPR::InitMTSpr()
{
    // The dictionaries are loaded once, in the constructor, so one pass over their rows is enough.
    if (FSprInited)
        return;
    setType(MT_Keywords, QStringLiteral("Keyword"));
    setType(MT_DataTypes, QStringLiteral("Data Type"));
    FSprInited = true;
}

QList<OracleQuery *> TDM_SPR::queries()
{
    return {&QUsers,       &QRolesList,       &QDBLinks,         &QDirectories,         &QTablespaces,
            &QTablesForFK, &QColumnsForTable, &Qsystem_privilege_map, &QTestDependency};
}

void TDM_SPR::OpenUsers()
{
    if (!QUsers.isActive())
        TOraDataSetHelper::OpenSafe(QUsers);
}

void TDM_SPR::UpdateUsersList()
{
    UsersList = firstColumn(QUsers);
}

QString TDM_SPR::UsersListWithPublic()
{
    // A closed or empty query clears the names kept from an earlier read, leaving "PUBLIC" alone.
    // With HR and SCOTT read, the result is HR, SCOTT and PUBLIC on separate lines. This method
    // never opens the query; OpenUsers has to come first.
    if (!QUsers.isActive() || QUsers.isEmpty())
        UsersList.clear();
    QStringList lines = UsersList;
    lines.append(QStringLiteral("PUBLIC"));
    return lines.join(QLatin1Char('\n')).trimmed();
}

QString TDM_SPR::GetUsersAndRoles()
{
    if (!DM || !DM->OraSessionMain.isConnected())
        return {};
    OpenUsers();
    if (!QRolesList.isActive())
        LoadRolesList();
    // Both queries keep the name in their first column, whichever statement LoadRolesList settled
    // on.
    QStringList all = firstColumn(QUsers) + firstColumn(QRolesList);
    all.sort();
    return all.join(QLatin1Char('\n'));
}

void TDM_SPR::LoadDBLinksList()
{
    if (QDBLinks.isActive())
        return;
    // Cleared before opening, so an open that fails cannot leave older names behind. While the
    // query stays closed, the next call tries again.
    DBLinksList.clear();
    TOraDataSetHelper::OpenSafe(QDBLinks);
    DBLinksList = firstColumn(QDBLinks);
    DBLinksList.sort();
}

QString TDM_SPR::TablespacesSql()
{
    return QStringLiteral("select tablespace_name, initial_extent, next_extent, min_extents, max_extents, pct_increase "
                          "from sys.user_tablespaces order by 1");
}

QString TDM_SPR::GrantedRolesSql()
{
    return QStringLiteral("select granted_role role from sys.user_role_privs order by 1");
}

void TDM_SPR::LoadRolesList()
{
    // Closes first and so reads afresh on every call; GetUsersAndRoles checks isActive to avoid a
    // needless reread.
    QRolesList.close();
    QRolesList.setSql(BuiltInTexts().GetMinSQL(QStringLiteral("GetRoles")));
    try {
        QRolesList.open();
    } catch (const OracleError &error) {
        // ORA-00942 is what an ordinary user gets for a view out of reach, so it passes silently.
        // Other errors are shown, but the fall-back statement is tried after them too.
        if (!error.message().startsWith(QLatin1String("ORA-00942")))
            ShowError(error.message());
        QRolesList.setSql(GrantedRolesSql());
        TOraDataSetHelper::OpenSafe(QRolesList);
    }
}

bool TDM_SPR::IsRole(const QString &AWord) const
{
    // A word with a dot, such as SCOTT.EMP, is a qualified name and cannot be a role. Case is
    // ignored, so "connect" matches CONNECT.
    return DM && !AWord.contains(QLatin1Char('.')) && DM->SessionRoles.contains(AWord, Qt::CaseInsensitive);
}

void TDM_SPR::LoadDirectories()
{
    if (QDirectories.isActive())
        return;
    TOraDataSetHelper::OpenSafe(QDirectories);
    DirectoryList = firstColumn(QDirectories).join(QLatin1Char('\n'));
}

void TDM_SPR::closeAll()
{
    // Only the queries are closed; the names already copied into string lists stay until the next
    // load replaces them.
    for (OracleQuery *query : queries())
        query->close();
}
