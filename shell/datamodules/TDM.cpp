/*
 * Wires the three sessions, their shared queries and the in-memory tables together, and reacts
 * when the main session connects or disconnects. A connect prepares the session, runs the user's
 * script, copies the logon to the second session and starts the background load there. The load's
 * result comes back through takeUserObjects, which fills the tables, tells listeners and feeds the
 * code assistant's cache. The loader is cancelled before its session, query or tables are changed,
 * and that order has to be kept.
 */
#include "shell/datamodules/TDM.h"

#include "core/files/SettingsDir.h"
#include "core/messages/Messages.h"
#include "core/preferences/DisplayFormats.h"
#include "core/services/CodeAssistServices.h"
#include "core/settings/SettingsStore.h"
#include "core/texts/BuiltInTexts.h"
#include "shell/datamodules/AfterConnectScript.h"
#include "shell/datamodules/CacheTables.h"
#include "shell/datamodules/MemTableFields.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/SharedLexers.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/datamodules/UserObjectsLoader.h"

TDM *DM = nullptr;

namespace {

void refill(MemTable &table, const QList<DriverRow> &rows)
{
    // Rows are replaced, not merged, so an empty result leaves an empty table.
    table.emptyTable();
    for (const DriverRow &row : rows)
        table.appendRow(row);
}

// The object types the code-assistant preferences ask for, quoted and comma-separated.
QString describedObjectTypes()
{
    static const std::pair<const char16_t *, const char16_t *> kinds[] = {
        {u"Tables", u"TABLE"},       {u"Views", u"VIEW"},         {u"MaterializedViews", u"MATERIALIZED VIEW"},
        {u"Sequences", u"SEQUENCE"}, {u"Functions", u"FUNCTION"}, {u"Procedures", u"PROCEDURE"},
        {u"Packages", u"PACKAGE"},   {u"Synonyms", u"SYNONYM"},   {u"Types", u"TYPE"},
    };
    QStringList types;
    for (const auto &[suffix, type] : kinds) {
        // The key is the prefix plus the suffix, such as "CBCodeAssistantDescribeUsersTables".
        // With only tables and views ticked the result is 'TABLE','VIEW'; with nothing ticked it
        // is empty, which InitCurrentUserObjects takes as "roles only".
        if (Preferences().boolean(QStringLiteral("CBCodeAssistantDescribeUsers") + QString::fromUtf16(suffix)))
            types.append(QLatin1Char('\'') + QString::fromUtf16(type) + QLatin1Char('\''));
    }
    return types.join(QLatin1Char(','));
}

// Position 0 is a function's return value, which has no argument name, so the last condition keeps
// it while dropping other nameless rows. Data level 0 leaves out the fields nested inside record
// and collection arguments. Rows are ordered by position alone: two overloads with two arguments
// each come back as 1, 1, 2, 2, so a reader has to separate them by the overload column.
const QString kProcParamsSql = QStringLiteral(
    "select argument_name, position, in_out, data_type, data_length, data_precision, data_scale, char_used,\n"
    "       char_length, overload, type_owner, type_name, type_subname\n"
    "  from sys.all_arguments\n"
    " where owner = :o\n"
    "   and object_name = :n\n"
    "   and package_name &p\n"
    "   and data_level = 0\n"
    "   and (argument_name is not null or position = 0)\n"
    " order by position");

} // namespace

TDM::TDM(QObject *parent)
    : QObject(parent)
    , OraQuery1(&OraSessionMain)
    , OraQuery2(&OraSessionMain)
    , QExecSQLCmd(&OraSessionMain)
    , QProcParams(&OraSessionMain)
    , Q_PackageScripts(&OraSessionMain)
    , OraQueryDopSes(&OraSessionMainDop)
    , OraScript1(&OraSessionMain)
    , TS(BuiltInTexts())
    , SyntAnalyzerPLSQL(createSyntAnalyzerPLSQL(this))
    , m_loader(new UserObjectsLoader(OraQueryDopSes, this))
{
    setObjectName(QStringLiteral("DM"));
    for (OracleSession *session : {&OraSessionMain, &OraSessionMainDop, &OraSessionDual})
        session->setConnectionLostHandler(OraSessionMainConnectionLost);
    connect(&OraSessionMain, &OracleSession::afterConnect, this, &TDM::OraSessionMainAfterConnect);
    connect(&OraSessionMain, &OracleSession::afterDisconnect, this, &TDM::OraSessionMainAfterDisconnect);
    connect(m_loader, &UserObjectsLoader::finished, this, &TDM::takeUserObjects);

    for (OracleQuery *query : {&OraQuery1, &OraQuery2}) {
        query->setFetchRows(200);
        query->setFetchAll(true);
    }
    QProcParams.setFetchAll(true);
    // The text has to be set before the parameters are looked up by name, because they come from
    // its :o and :n.
    QProcParams.setSql(kProcParamsSql);
    DeclareNameParam(QProcParams.paramByName(QStringLiteral("o")));
    DeclareNameParam(QProcParams.paramByName(QStringLiteral("n")));
    Q_PackageScripts.setFetchRows(5000);
    // Rows can be read forward only, so a reader must take what it needs in one pass.
    Q_PackageScripts.setUniDirectional(true);
    OraQueryDopSes.setFetchRows(1000);
    OraQueryDopSes.setFetchAll(true);
    OraScript1.setErrorHandler(OraScript1Error);

    CreateMemTable(MT_CurrentUserObjects, {{QStringLiteral("Name"), FieldKind::String, 128},
                                           {QStringLiteral("Type"), FieldKind::String, 100},
                                           {QStringLiteral("Comment"), FieldKind::String, 1000},
                                           {QStringLiteral("ImgInd"), FieldKind::Integer, 0}});
    CreateMemTable(MT_CurrentUserSynonyms, {{QStringLiteral("SYNONYM_NAME"), FieldKind::String, 128},
                                            {QStringLiteral("TABLE_OWNER"), FieldKind::String, 128},
                                            {QStringLiteral("TABLE_NAME"), FieldKind::String, 128},
                                            {QStringLiteral("DB_LINK"), FieldKind::String, 128}});
    CreateCodeAssistCacheTables(MT_Cache_Spr, MT_Cache_Data, MT_Cache_SimpleQuery);
    offerSharedLexer(SyntAnalyzerPLSQL);
    // Published last, so code that finds DM set also finds its tables created and its handlers
    // connected.
    DM = this;
}

TDM::~TDM()
{
    // The sessions die after the members declared below them and after DM is gone; their last logoff
    // must reach nobody (neither this nor the connect routine, which looks the sessions up through DM).
    QObject::disconnect(&OraSessionMain, nullptr, nullptr, nullptr);
    // The loader is a child object, which the QObject base deletes only after the members of this
    // class are gone. It is therefore cancelled here, while the query it was given still exists.
    m_loader->cancel();
    if (DM == this)
        DM = nullptr;
}

QString TDM::GetClearUsername() const
{
    return ClearUserName(OraSessionMain.connectParams().userName);
}

void TDM::AfterConnectDM()
{
    RunAfterConnectScript(OraScript1, GetProgramSettingsDir() + QLatin1String(kAfterConnectFileName));
}

void TDM::InitCurrentUserObjects()
{
    m_loader->cancel();
    // Emptied at once rather than when the load ends, so code assistance does not offer the
    // previous user's objects in the meantime.
    MT_CurrentUserObjects.emptyTable();
    MT_CurrentUserSynonyms.emptyTable();
    SessionRoles.clear();
    const QString types = describedObjectTypes();
    // Without types the object query is left as it was, and the false passed to start tells the
    // loader to skip it.
    if (!types.isEmpty()) {
        OraQueryDopSes.setSql(TS.GetMinSQL(QStringLiteral("GetObjectForCurrentUser")));
        OraQueryDopSes.setMacro(QStringLiteral("uo"), types);
    }
    m_loader->start(!types.isEmpty());
}

void TDM::ClearCasheUserObjects()
{
    for (MemTable *cache : {&MT_Cache_Spr, &MT_Cache_Data, &MT_Cache_SimpleQuery}) {
        // A table that is not active is passed over.
        if (cache->isActive())
            cache->emptyTable();
    }
}

void TDM::OraSessionMainAfterConnect()
{
    User = GetClearUsername();
    // The preference goes in before the user's script runs, so a date format set by the script
    // comes later and wins.
    UpdateSessionNLSOptions(OraSessionMain);
    AfterConnectDM();
    // A load of the previous logon must be off the second session before it takes the new logon.
    m_loader->cancel();
    CopySessionParams(OraSessionMain, OraSessionMainDop);
    InitCurrentUserObjects();
    // Must precede UpdateNLSParams, which reads the preferences and would otherwise miss a mask
    // just taken from the server.
    fillDateMaskFromServer();
    UpdateNLSParams(Preferences());
    ClearCasheUserObjects();
}

ScriptErrorAction TDM::OraScript1Error(const ScriptStatement &, const OracleError &)
{
    return ScriptErrorAction::Fail;
}

void TDM::OraSessionMainAfterDisconnect()
{
    // The objects of a logon that ended are of no use, and its failure is no news.
    m_loader->cancel();
    SessionRoles.clear();
    User.clear();
    SessionEdition.clear();
    // The reference-list module is created after this one, so it may not exist yet.
    if (DM_SPR)
        DM_SPR->EditionsList.clear();
}

// With "Oracle format" chosen and no mask yet, the server's date format becomes the display mask.
void TDM::fillDateMaskFromServer()
{
    SettingsStore &settings = Preferences();
    if (!settings.boolean(QStringLiteral("RBNLSDateOracleFormat"))
        || !settings.text(QStringLiteral("ENLSDate")).isEmpty())
        return;
    try {
        const QString format = SelectSQLCommandDM(
            QStringLiteral("select value from v$nls_parameters where parameter='NLS_DATE_FORMAT'"));
        // The two-digit and four-digit R years become Y years: "DD-MON-RR" is stored as
        // "DD-MON-YY". Once stored, the mask is no longer empty, so later connects leave it alone.
        settings.setText(QStringLiteral("ENLSDate"), QString(format).replace(QLatin1Char('R'), QLatin1Char('Y')));
    } catch (const OracleError &error) {
        // A failed read is shown and goes no further, so the rest of the after-connect chain still
        // runs.
        ShowErrorMsg(error.message());
    }
}

void TDM::takeUserObjects(const UserObjectsRows &rows)
{
    SessionRoles = rows.sessionRoles;
    refill(MT_CurrentUserObjects, rows.objects);
    refill(MT_CurrentUserSynonyms, rows.synonyms);
    // Sent before the failure is looked at, so listeners refresh even when only part of the data,
    // or none, arrived.
    Q_EMIT userObjectsLoaded();
    if (!rows.failure.isEmpty()) {
        ShowErrorMsg(rows.failure);
        return;
    }
    // After a roles-only load the objects table is empty because nobody asked for objects, so it
    // is not written to the cache as if the user had none.
    if (!rows.withObjects)
        return;
    const QString userName = OraSessionMain.connectParams().userName;
    CodeAssist::get().SaveCodeAssistentDataToCache(userName, userName, userName, QString(), 99,
                                                    MT_CurrentUserObjects);
}
