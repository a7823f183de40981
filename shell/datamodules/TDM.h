#pragma once

#include "core/texts/TextsStore.h"
#include "platform/data/MemTable.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/script/OracleScript.h"
#include "platform/oracle/session/OracleSession.h"

#include <QObject>
#include <QString>

class PlsqlLexerDefinition;
class UserObjectsLoader;
struct UserObjectsRows;

// The session data module: the program's three Oracle sessions, the after-connect chain of the main
// session and the tables of the current user's objects that code assistance reads. Lives on the
// GUI thread for the whole run; the one routine that works elsewhere is the background load, whose
// worker fills rows of its own that the GUI thread moves into the tables when it ends.
class TDM : public QObject
{
    Q_OBJECT

public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // The user's connection: browser, dialogs, editors, and every window in single-session mode.
    OracleSession OraSessionMain;
    // A second logon of the main user, connected only while the background load or a connection
    // test runs.
    OracleSession OraSessionMainDop;
    // The window session all windows share in dual-session mode.
    OracleSession OraSessionDual;

    // One-off dictionary reads on the main session, shared across the program.
    OracleQuery OraQuery1;
    OracleQuery OraQuery2;
    // The one-statement executors' query; each call puts it on its session.
    OracleQuery QExecSQLCmd;
    // The arguments of a stored routine: parameters `o` (owner) and `n` (name), macro `p` the
    // package condition ("is null" for a stand-alone routine, "= 'PKG'" for a packaged one).
    OracleQuery QProcParams;
    // Stored source text, read in one pass.
    OracleQuery Q_PackageScripts;
    // The background load's query on the second session.
    OracleQuery OraQueryDopSes;
    // Runs "AfterConnect.sql" on the main session; its first failing statement stops it.
    OracleScript OraScript1;

    // The user's objects for code assistance: Name, Type (both lower case), Comment, ImgInd.
    MemTable MT_CurrentUserObjects;
    // The user's private synonyms: SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK.
    MemTable MT_CurrentUserSynonyms;
    // The roles the user's logon enables, from the background load; empty until it has read them.
    QStringList SessionRoles;
    // The code assistant's cache (layout in CacheTables.h); code assistance reads and writes them.
    MemTable MT_Cache_Spr;
    MemTable MT_Cache_Data;
    MemTable MT_Cache_SimpleQuery;

    // The program's named SQL texts.
    const TTextsStoreEh &TS;
    // The PL/SQL lexer every SQL and PL/SQL editor shows (owned by this module).
    PlsqlLexerDefinition *const SyntAnalyzerPLSQL;

    // The main session's user in upper case; empty while disconnected.
    QString User;
    // The edition the main session was switched to; empty after a disconnect.
    QString SessionEdition;

    QString GetClearUsername() const;
    // Runs "AfterConnect.sql" of the settings folder on the main session.
    void AfterConnectDM();
    // Starts the background load of the session's roles and the user's objects (a running one is
    // cancelled first); without object kinds to describe only the roles are read.
    void InitCurrentUserObjects();
    void ClearCasheUserObjects();

    UserObjectsLoader &userObjectsLoader() const { return *m_loader; }

Q_SIGNALS:
    // The background load has moved its rows into the tables and its roles into SessionRoles (also
    // after a failure).
    void userObjectsLoaded();

private:
    void OraSessionMainAfterConnect();
    void OraSessionMainAfterDisconnect();
    static ScriptErrorAction OraScript1Error(const ScriptStatement &statement, const OracleError &error);
    void fillDateMaskFromServer();
    void takeUserObjects(const UserObjectsRows &rows);

    UserObjectsLoader *m_loader;
};

// The one data module, alive from start-up to shutdown.
extern TDM *DM;
