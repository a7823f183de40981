/*
 * Turns the SQL function code of a finished statement into a message for the user. A table of
 * fixed texts is tried first; failing that, four lookups from code to object kind are tried in
 * turn, and the first that knows the code supplies the noun and the verb. Both out parameters are
 * reset on entry, so the caller can read them whichever way the text was found.
 */
#include "core/objects/StatementFeedback.h"

#include "core/objects/ObjectKinds.h"
#include "core/services/SessionServices.h"

#include <QHash>

namespace {

const QHash<int, QString> &fixedTexts()
{
    // Built on the first call and shared afterwards, which also lets the caller compare iterators
    // obtained from two separate calls.
    static const QHash<int, QString> texts = {
        {23, QStringLiteral("Index validated")},
        {28, QStringLiteral("Grant succeeded")},
        {29, QStringLiteral("Revoke succeeded")},
        {32, QStringLiteral("System altered")},
        {33, QStringLiteral("Transaction set")},
        {34, QStringLiteral("PL/SQL procedure successfully completed")},
        {37, QStringLiteral("Successfully renamed")},
        {38, QStringLiteral("Comment added")},
        {52, QStringLiteral("Session altered")},
        {54, QStringLiteral("Commit complete")},
        {55, QStringLiteral("Rollback complete")},
        {57, QStringLiteral("Control file created")},
        {58, QStringLiteral("Tracing altered")},
        {70, QStringLiteral("Resource cost altered")},
        {85, QStringLiteral("Table truncated")},
        {86, QStringLiteral("Cluster truncated")},
        {87, QStringLiteral("Bitmap file created")},
        {89, QStringLiteral("Bitmap file dropped")},
    };
    return texts;
}

// One family of statements: kindFor returns wjUnknown when the code is not of this family, and
// verb starts with a space because it is appended straight to the kind's text.
struct Outcome
{
    TObjectTypeWj (*kindFor)(int);
    const char *verb;
    bool createsOrDrops;
};

} // namespace

QString GetSqlTypeExecTextSuccessful(int SQLType, bool &bCreateOrDrop, TObjectTypeWj &ExecObjType)
{
    bCreateOrDrop = false;
    ExecObjType = wjUnknown;
    // A fixed text ends the call here, so code 85 (\"Table truncated\") reports no created or
    // dropped object and leaves the cache alone.
    if (const auto fixed = fixedTexts().constFind(SQLType); fixed != fixedTexts().cend())
        return *fixed;

    static const Outcome outcomes[] = {
        {GetWjObjectTypeFromSQLTypeForCreate, " created", true},
        {GetWjObjectTypeFromSQLTypeForAlter, " altered", false},
        {GetWjObjectTypeFromSQLTypeForDrop, " dropped", true},
        {GetWjObjectTypeFromSQLTypeForAnalyze, " analyzed", false},
    };
    for (const Outcome &outcome : outcomes) {
        const TObjectTypeWj kind = outcome.kindFor(SQLType);
        if (kind == wjUnknown)
            continue;
        // ALTER and ANALYZE skip this block, so ExecObjType stays wjUnknown for them although the
        // message names the kind.
        if (outcome.createsOrDrops) {
            bCreateOrDrop = true;
            ExecObjType = kind;
            MainSession::get().ClearCasheUserObjects();
        }
        return GetObjectTypeAsTextInitCapsCase(kind) + QLatin1String(outcome.verb);
    }
    return QStringLiteral("Done");
}
