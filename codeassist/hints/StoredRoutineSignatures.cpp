/*
 * Lists the parameter signatures of the stored routines that a dotted name may stand for. The name
 * is first turned into one to three candidate readings, and one query over sys.all_arguments
 * fetches the rows of all of them together. The rows are then sorted back to their candidates, and
 * the lines are chosen by the candidates' positions in the list. Position therefore carries
 * meaning from candidatesOf through to the final choice, and reordering the list would change
 * which routine wins.
 */
#include "codeassist/hints/StoredRoutineSignatures.h"

#include "codeassist/reads/DictionaryQuery.h"
#include "codeassist/reads/DictionaryReads.h"
#include "codeassist/text/ScriptObject.h"
#include "objects/operations/DictionaryRows.h"
#include "objects/operations/FuncVariants.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

namespace {

// One reading of the name: a routine of an owner, stand-alone (no package) or in a package.
struct Candidate
{
    QString owner;
    QString package;
    QString routine;
};

// False as well when the DM_SPR module does not exist; a two-part name is then read as an owner's
// routine or the user's package member.
bool inDictionaryList(const QString &name)
{
    return DM_SPR
           && DM_SPR->MT_DataDictionaryViews.findRow(QStringLiteral("Name"), {name}, LocateOption::CaseInsensitive);
}

// Gives an owner only for a script that creates a package body; other scripts, and a body written
// without an owner, give an empty string, which adds no candidate.
QString scriptPackageOwner(const QString &scriptText)
{
    const TOraObjectWj created = GetOraObjectWjFromScript(scriptText, false);
    return created.ObjectType == wjPackage_Body ? created.ObjectOwner : QString();
}

// For A.B with user U, and a script creating a package body owned by X, the result is {A, none,
// B}, {U, A, B}, {X, A, B}. X is left out when it equals U in any letter case, since it would
// repeat the second reading. No parts, or more than three, give an empty list, and the caller then
// makes no query.
std::vector<Candidate> candidatesOf(const QStringList &parts, const QString &user, const QString &scriptText)
{
    switch (parts.size()) {
    case 1:
        return {{user, {}, parts[0]}};
    case 2: {
        if (inDictionaryList(parts[0]))
            return {{QStringLiteral("SYS"), parts[0], parts[1]}};
        std::vector<Candidate> candidates{{parts[0], {}, parts[1]}, {user, parts[0], parts[1]}};
        const QString scriptOwner = scriptPackageOwner(scriptText);
        if (!scriptOwner.isEmpty() && scriptOwner.compare(user, Qt::CaseInsensitive) != 0)
            candidates.push_back({scriptOwner, parts[0], parts[1]});
        return candidates;
    }
    case 3:
        return {{parts[0], parts[1], parts[2]}};
    default:
        return {};
    }
}

// Each candidate gets its own numbered binds. A stand-alone candidate 0 and a packaged candidate 1
// give the names o0, n0, o1, n1, p1, with values in the same order. Names and values must grow in
// step because they are paired by index.
std::optional<DictionaryRows> readArguments(const std::vector<Candidate> &candidates, DictionaryReads &reads)
{
    QStringList conditions;
    QStringList names;
    QVariantList values;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const QString n = QString::number(i);
        const Candidate &c = candidates[i];
        QString condition = QStringLiteral("(owner = :o%1 and object_name = :n%1 and package_name ").arg(n);
        names << QStringLiteral("o") + n << QStringLiteral("n") + n;
        values << c.owner << c.routine;
        // In SQL a comparison with null is never true, so a stand-alone routine needs "is null"
        // and has no package bind.
        if (c.package.isEmpty()) {
            condition += QStringLiteral("is null)");
        } else {
            condition += QStringLiteral("= :p%1)").arg(n);
            names << QStringLiteral("p") + n;
            values << c.package;
        }
        conditions << condition;
    }
    // Position 0 is a function's return value, which has no argument name, so the filter lets it
    // through explicitly. Sorting by position alone mixes the rows of different candidates and
    // overloads; signaturesOf separates them again.
    const QString sql = QStringLiteral(
        "select owner, package_name, argument_name, position, in_out, data_type, data_length, data_precision,\n"
        "       data_scale, char_used, char_length, overload, type_owner, type_name, type_subname\n"
        "  from sys.all_arguments\n"
        " where data_level = 0\n"
        "   and (argument_name is not null or position = 0)\n"
        "   and (%1)\n"
        " order by position").arg(conditions.join(QStringLiteral("\n        or ")));
    // The lambda owns copies of the text and binds because the read may run on a worker after this
    // function has returned.
    return reads.read<DictionaryRows>(DictionaryQuery(sql, names, values).key(),
                                      [sql, names, values](OracleSession &session) {
                                          return ReadRows(session, sql, names, values);
                                      });
}

// The signature lines of one candidate's rows.
QStringList signaturesOf(const DictionaryRows &rows, const Candidate &candidate)
{
    // The filter keeps the query's position order. The comparison is exact, so the candidate must
    // be spelled as the dictionary spells it; an empty package text picks the stand-alone rows.
    DictionaryRows own;
    own.columns = rows.columns;
    for (qsizetype row = 0; row < rows.rows.size(); ++row) {
        if (rows.text(row, QStringLiteral("OWNER")) == candidate.owner
            && rows.text(row, QStringLiteral("PACKAGE_NAME")) == candidate.package)
            own.rows.append(rows.rows[row]);
    }
    QStringList lines;
    for (const DictionaryRows &overload : OverloadGroups(own))
        lines.append(SignatureLine(overload, {}));
    return lines;
}

} // namespace

// An empty list is a final answer, while std::nullopt means that the same call may give more once
// the read has been made.
std::optional<QStringList> StoredRoutineSignatures(TDM &dm, const QStringList &parts, const QString &scriptText,
                                                   DictionaryReads &reads)
{
    OracleSession &session = dm.OraSessionMain;
    if (!session.isConnected())
        return QStringList();
    const std::vector<Candidate> candidates = candidatesOf(parts, dm.User, scriptText);
    if (candidates.empty())
        return QStringList();
    const std::optional<DictionaryRows> read = readArguments(candidates, reads);
    if (!read)
        return std::nullopt;
    const DictionaryRows &rows = *read;
    QStringList lines = signaturesOf(rows, candidates[0]);
    // The user's package joins a stand-alone routine's lines; a single line only into an empty list.
    if (candidates.size() >= 2) {
        // One stand-alone line and three packaged overloads give four lines, whereas one
        // stand-alone line and one packaged line leave just the stand-alone one.
        const QStringList packaged = signaturesOf(rows, candidates[1]);
        if (lines.isEmpty() || packaged.size() > 1)
            lines.append(packaged);
    }
    // The script's package owner is a last resort, used when neither of the first two readings
    // gave a line.
    if (lines.isEmpty() && candidates.size() == 3)
        lines = signaturesOf(rows, candidates[2]);
    return lines;
}
