#include "core/texts/BuiltInTexts.h"
#include "core/texts/TextsStore.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/demo/DemoDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "platform/oracle/sql/MacroExpansion.h"
#include "platform/oracle/sql/SqlPlaceholders.h"

#include <gtest/gtest.h>

namespace {

QString joined(const QStringList &names) { return names.join(u' '); }

const QStringList &catalogue()
{
    static const QStringList names = QStringLiteral(
        "GetViewText GetSourceText GetTriggerText GetErrors GetColumnsForAutoSubstitution GetObjectsForUser "
        "GetKeyColumns GetIndexColumns GetConstraintsList GetDBLinks GetRecyclebinTables_User GetRoles GetUsersList "
        "GetProfiles GetDirectoriesList GetDebugType GetMatViewText GetUsersList2 GetFuncsFromPac GetSourceText2 "
        "GetIndexesList GetObjectsForSynonym GetRecyclebinTables_DBA GetQueueTablesList GetReferences "
        "GetSynonymsForObject GetColumnsForObject GetTriggersForObject GrantedToUsers GrantedToRoles KeysForObject "
        "ReferencedBy IndexesForObject TablesForTablespace IndexesForTablespace ClustersForTablespace KeysColumns "
        "UsersFilterWhere UsersFilterOrderBy UserPrivsDBA UserPrivsALL ForeignKeyReferences GetErrors2 GetSourceText3 "
        "RolePrivsDBA RolePrivsALL create_table_ddl_history Create_trigger_ddl_history "
        "ddl_history_trigger_except_actions GetConstraintsForChangeTableType GetErrors2Ora9 GetErrorsOra9 DBA_Jobs "
        "ALL_Jobs ALL_Chains ALL_Schedule_Jobs ALL_Schedule_job_classes ALL_Schedule_programs ALL_Schedule_schedules "
        "ALL_Scheduler_windows ALL_Scheduler_groups Trace_File_Path Default_Trace_File Diag_Trace Create_Plan_Table "
        "GetMatViewTableInfo GetColumnsForTablesList DescTable QRefToObjExt QRefToObj dbms_metadata_DDL "
        "dbms_metadata_XML all_tab_comments All_synonyms_and_type GetColumnsForTablesListUser GetSourceTextUser "
        "GetSourceText3User FindScheduler GetObjectForCurrentUser GetColumnsForAutoSubstitutionCurrentUser "
        "GetTriggerTextUser GetViewTextUser GetFuncsFromPacUser SessionInfo GetUserIndexInfo GetAllIndexInfo "
        "GetUserIndexColumns session_longops session_wait dba_hist_active_sess_history SessionInfo9 Trace_file_11 "
        "GetMVLogsList GetUniqueIndexes GetRoleListOfPrivs")
        .split(u' ')
        .replaceInStrings(QStringLiteral("Create_Plan_Table"), QStringLiteral("Create Plan_Table"));
    return names;
}

TEST(SqlTextsCatalogueTest, EveryNameLoadsAndNoOtherTextExists)
{
    const TTextsStoreEh &store = BuiltInTexts();
    ASSERT_EQ(catalogue().size(), 95);
    EXPECT_EQ(store.TextsCollection.Count(), catalogue().size());
    for (const QString &name : catalogue()) {
        EXPECT_NE(store.TextsCollection.FindTextsStoreItem(name), nullptr) << name.toStdString();
        EXPECT_FALSE(store.GetMinSQL(name).isEmpty()) << name.toStdString();
    }
}

// Callers fill these by name, so a renamed or missing parameter or macro breaks them at run time.
TEST(SqlTextsCatalogueTest, ParametersAndMacrosKeepTheirNames)
{
    struct Expected
    {
        const char *name;
        const char *binds;
        const char *macros;
    };
    const Expected cases[] = {
        {"GetObjectForCurrentUser", "", "uo"},
        {"GetObjectsForUser", "o", "uo"},
        {"GetSourceText", "t o n", "DBLink"},
        {"GetSourceTextUser", "t n", ""},
        {"GetSourceText2", "o n", "DBLink macro_types"},
        {"GetSourceText3", "t1 t2 o n", "DBLink"},
        {"GetSourceText3User", "t1 t2 n", ""},
        {"GetRoles", "", ""},
        {"GetErrors", "n t", "view_errors owner"},
        {"GetErrorsOra9", "n t", "view_errors owner"},
        {"GetErrors2", "n", "t1 view_errors owner t2"},
        {"GetErrors2Ora9", "n", "t1 view_errors owner t2"},
        {"GetConstraintsList", "", "DBLink o t"},
        {"GetReferences", "o n", "t"},
        {"KeysForObject", "o n t", "DBLink"},
        {"KeysColumns", "", "owner__table_name"},
        {"GetColumnsForTablesList", "", "n"},
        {"GetColumnsForTablesListUser", "", "o n"},
        {"QRefToObj", "o t", ""},
        {"QRefToObjExt", "o t", ""},
        {"DBA_Jobs", "", "o"},
        {"GetMVLogsList", "", "DBLink o"},
        {"UserPrivsDBA", "n", ""},
        {"UserPrivsALL", "n", ""},
        {"GetRoleListOfPrivs", "n", ""},
        {"DescTable", "o n", ""},
        {"all_tab_comments", "o n", "DBLink"},
        {"All_synonyms_and_type", "o t", ""},
        {"dbms_metadata_DDL", "n o t r", ""},
        {"dbms_metadata_XML", "x t o n", ""},
        {"FindScheduler", "", "owner usl"},
        {"session_longops", "", "sid"},
        {"dba_hist_active_sess_history", "", "sid"},
        {"create_table_ddl_history", "", "owner trigger_owner"},
        {"Create_trigger_ddl_history", "",
         "trigger_owner before_after_name before_after_ddl on_database_schema schemas_for_monitoring except_actions "
         "exceptions"},
    };
    const TTextsStoreEh &store = BuiltInTexts();
    for (const auto &[name, binds, macros] : cases) {
        const QString text = store.GetText(QString::fromLatin1(name));
        EXPECT_EQ(joined(SqlPlaceholders::names(SqlPlaceholders::binds(text))), QString::fromLatin1(binds)) << name;
        EXPECT_EQ(joined(SqlPlaceholders::names(SqlPlaceholders::macros(text))), QString::fromLatin1(macros)) << name;
    }
}

TEST(SqlTextsCatalogueTest, QuotedTextsCompactAsCallersExpect)
{
    const TTextsStoreEh &store = BuiltInTexts();
    EXPECT_EQ(store.GetMinSQL(QStringLiteral("getsourcetext")),
              QStringLiteral("select text from sys.all_source&DBLink where type=:t and owner=:o and name=:n order by line"));
    EXPECT_EQ(store.GetMinSQL(QStringLiteral("GetObjectForCurrentUser")),
              QStringLiteral("select o.object_name,o.object_type,c.comments from sys.user_objects o left join "
                             "user_tab_comments c on c.table_name=o.object_name and c.table_type=o.object_type where "
                             "o.object_type in(&uo)and o.object_name not like'BIN$%'and(o.object_name not "
                             "like'SYS\\_%'escape'\\')order by 1"));
    // Read raw by the users filter, which shows its comment lines.
    EXPECT_TRUE(store.GetText(QStringLiteral("UsersFilterWhere")).contains(QStringLiteral("\n-- ")));
    EXPECT_EQ(store.GetText(QStringLiteral("UsersFilterOrderBy")).trimmed(), QStringLiteral("username"));
}

// The values a caller would give each macro, per text where one text uses a macro its own way.
QHash<QString, QString> macroValues(const QString &name)
{
    QHash<QString, QString> values{
        {QStringLiteral("DBLINK"), QString()},
        {QStringLiteral("O"), QStringLiteral(" and owner = user ")},
        {QStringLiteral("T"), QString()},
        {QStringLiteral("UO"), QStringLiteral("'TABLE', 'VIEW'")},
        {QStringLiteral("N"), QStringLiteral("('DEMO', 'EMPLOYEES')")},
        {QStringLiteral("OWNER"), QStringLiteral("owner = :o and ")},
        {QStringLiteral("VIEW_ERRORS"), QStringLiteral("all_errors")},
        {QStringLiteral("T1"), QStringLiteral("'PACKAGE'")},
        {QStringLiteral("T2"), QStringLiteral("'PACKAGE BODY'")},
        {QStringLiteral("MACRO_TYPES"), QStringLiteral("type = 'PACKAGE'")},
        {QStringLiteral("OWNER__TABLE_NAME"), QStringLiteral("(c.owner = 'DEMO' and c.table_name = 'EMPLOYEES')")},
        {QStringLiteral("SID"), QStringLiteral("1")},
        {QStringLiteral("USL"), QStringLiteral("1 = 1")},
    };
    if (name == u"GetReferences")
        values[QStringLiteral("T")] = QStringLiteral("'PACKAGE', 'PACKAGE BODY'");
    if (name == u"GetColumnsForTablesListUser") {
        values[QStringLiteral("O")] = QStringLiteral("'DEMO'");
        values[QStringLiteral("N")] = QStringLiteral("'EMPLOYEES'");
    }
    // The browser applies the owner filter to the view's own owner column.
    if (name == u"DBA_Jobs" || name == u"ALL_Jobs")
        values[QStringLiteral("O")] = QStringLiteral(" and schema_user = user ");
    if (name == u"GetMVLogsList")
        values[QStringLiteral("O")] = QStringLiteral(" and log_owner = user ");
    if (name == u"FindScheduler")
        values[QStringLiteral("OWNER")] = QStringLiteral("owner = user and ");
    return values;
}

// Fragments run inside the statement their callers put them in.
QString runnableText(const QString &name, const QString &text)
{
    if (name == u"UsersFilterWhere")
        return QStringLiteral("select username from sys.all_users where ") + text;
    if (name == u"UsersFilterOrderBy")
        return QStringLiteral("select username from sys.all_users order by ") + text;
    return text;
}

std::vector<BindValue> bindsFor(const QString &sql)
{
    std::vector<BindValue> binds;
    for (const QString &name : SqlPlaceholders::names(SqlPlaceholders::binds(sql))) {
        BindValue bind;
        bind.name = name;
        if (name == u"r" || name == u"x") {
            bind.type = OracleType::Clob;
            bind.direction = BindDirection::Out;
        } else {
            bind.value = name == u"o" ? QStringLiteral("DEMO") : QStringLiteral("EMPLOYEES");
        }
        if (name == u"t" || name == u"t1" || name == u"t2")
            bind.value = QStringLiteral("TABLE");
        binds.push_back(std::move(bind));
    }
    return binds;
}

// Texts that do not run as one statement with the values above, each with its reason. A text leaves
// this list as soon as it runs, so the list stays true.
const QStringList &notOnEmulator()
{
    using namespace Qt::StringLiterals;
    static const QStringList names{
        // Script templates of the DDL-history dialog: several statements, run by the script runner once
        // the dialog has filled their macros with owners and trigger clauses.
        u"create_table_ddl_history"_s,
        u"Create_trigger_ddl_history"_s,
        // A fragment (an IF statement) that the dialog puts into the trigger's body.
        u"ddl_history_trigger_except_actions"_s,
    };
    return names;
}

TEST(SqlTextsCatalogueTest, TextsRunOnTheDemoDatabase)
{
    EmulatorDriver driver;
    driver.addDatabase(QString::fromLatin1(DemoDatabase::ServerName), DemoDatabase::createInMemory(QStringLiteral("demo")));
    const std::unique_ptr<DriverConnection> connection = driver.connect(DemoDatabase::logonParams(QStringLiteral("demo")));

    QStringList failing;
    for (const QString &name : catalogue()) {
        const QString sql = MacroExpansion(runnableText(name, BuiltInTexts().GetMinSQL(name)), macroValues(name)).sql();
        try {
            auto cursor = connection->createCursor();
            cursor->prepare(sql);
            std::vector<BindValue> binds = bindsFor(sql);
            cursor->execute(binds);
            connection->rollback();
        } catch (const OracleError &error) {
            failing.append(name);
            if (!notOnEmulator().contains(name))
                ADD_FAILURE() << name.toStdString() << ": " << error.message().toStdString() << "\n" << sql.toStdString();
        }
    }
    for (const QString &name : notOnEmulator())
        EXPECT_TRUE(failing.contains(name)) << name.toStdString() << " runs on the emulator now";
}

// The session information dialog shows this text's one row: on the Demo database every value but the
// proxy user (no proxy logon) is there.
TEST(SqlTextsCatalogueTest, SessionInfoFillsEveryRowButTheProxyUser)
{
    EmulatorDriver driver;
    driver.addDatabase(QString::fromLatin1(DemoDatabase::ServerName), DemoDatabase::createInMemory(QStringLiteral("demo")));
    const std::unique_ptr<DriverConnection> connection = driver.connect(DemoDatabase::logonParams(QStringLiteral("demo")));
    auto cursor = connection->createCursor();
    cursor->prepare(BuiltInTexts().GetMinSQL(QStringLiteral("SessionInfo")));
    std::vector<BindValue> binds;
    cursor->execute(binds);
    QList<DriverRow> rows;
    ASSERT_EQ(cursor->fetch(2, rows), 1);
    const QList<ColumnInfo> columns = cursor->columns();
    ASSERT_EQ(columns.size(), 19);
    QVariantMap row;
    for (int i = 0; i < columns.size(); ++i)
        row.insert(columns.at(i).name, rows.first().value(i));
    EXPECT_TRUE(row.take(QStringLiteral("Proxy User")).isNull());
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        EXPECT_FALSE(it.value().toString().isEmpty()) << it.key().toStdString();
    EXPECT_EQ(row.value(QStringLiteral("NLS_CALENDAR")), QStringLiteral("GREGORIAN"));
    EXPECT_EQ(row.value(QStringLiteral("NLS_TERRITORY")), QStringLiteral("AMERICA"));
    EXPECT_EQ(row.value(QStringLiteral("Authenticated Identity")), QStringLiteral("DEMO"));
}

} // namespace
