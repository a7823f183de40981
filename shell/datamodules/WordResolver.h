#pragma once

#include "core/services/CodeAssistServices.h"
#include "platform/oracle/statement/OracleSql.h"

#include <QObject>
#include <QString>
#include <QStringList>

class OracleSession;
class TDM;

// What the word resolver binds for one written word. Names of 12.2 and later may have 128 characters.
struct WordResolverInput
{
    QString q;      // the name for the name resolution, upper-cased outside double quotes, quotes kept
    QString q2;     // the last part without its enclosing quotes (index, constraint and synonym lookups)
    QString u;      // the word that may name a user
    QString u2;     // the owner of the index, constraint and synonym lookups
    QString member; // the member to look for inside a package; empty when none
};

// How the word splits into the resolver's inputs: a first part that is a name of `usersList` is an
// owner, else it is a package or object whose member follows.
WordResolverInput WordResolverInputFor(const QString &word, const QString &user, const QStringList &usersList);

// What the resolver answered: the kind code (0 when nothing was found) and the parts.
struct WordResolverResult
{
    int t = 0;
    QString o;  // schema
    QString p;  // object, or the table of an index or constraint, or the role
    QString p2; // package member, or the constraint type
    QString l;  // database link
};

// The word resolver and the two-part source reader of the session data module: they work on `DM`'s
// main session, its named texts and `DM_SPR`'s user list. One per data module (`of`).
class WordResolver : public QObject
{
    Q_OBJECT

public:
    explicit WordResolver(TDM &dm);
    // The module's resolver, made on first use as its child.
    static WordResolver &of(TDM &dm);

    // The resolver's statement: `q`, `q2`, `u`, `u2`, `m` in; `t`, `o`, `p`, `p2`, `l` out.
    OracleSql OraSQLWhatTheWord;

    // Binds the inputs for the word `s`; `s` becomes the name bound for the name resolution and
    // `p2` the member to look for inside a package (empty when none).
    void OraSQLWhatTheWordSetParams(QString &s, QString &p2);
    // Runs the resolver for `word`; the kind is wjUnknown when nothing was found. An index or a
    // constraint found by name comes with its table as the member ("OWNER.TABLE", "C_TABLE" for
    // the constraint type C), a user with its name as owner and name, a synonym of the owner the
    // word names as wjSynonym. Errors of the statement as a whole (a lost session) reach the caller.
    ResolvedObject ResolveWord(const QString &word);
    WordResolverResult outputs();
    // Runs the resolver with the inputs as they are given (cleared outputs first).
    WordResolverResult Run(const WordResolverInput &input);
    // The same with a statement of its own on `session`, so that any thread may run it.
    static WordResolverResult RunOn(OracleSession &session, const WordResolverInput &input);
    // What the resolver's answer for `input` names (as ResolveWord tells it).
    static ResolvedObject ResolvedFrom(const WordResolverInput &input, const WordResolverResult &result);

    // The stored source of a two-part unit (FObjectType1/2 such as "PACKAGE" and "PACKAGE BODY") as
    // two CREATE OR REPLACE scripts; FObjectDBLink is empty or "@link". Both empty without source;
    // Script2 empty without a second part.
    void GetDblObjScriptText(const QString &FObjectType1, const QString &FObjectType2, const QString &FObjectOwner,
                             const QString &FObjectName, const QString &FObjectDBLink, QString &Script1,
                             QString &Script2);

private:
    WordResolverInput bindWord(const QString &word);
    // How `word` binds, with the database's users read when they are not yet.
    WordResolverInput InputFor(const QString &word);
    void bind(const WordResolverInput &input);

    TDM &m_dm;
};
