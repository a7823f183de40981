/*
 * Finds out which database object a written word names, and reads the source of two-part units as
 * two scripts. WordResolverInputFor splits the word into bind values, one PL/SQL block looks them
 * up on the server, and ResolvedFrom turns the answered kind code and parts into a ResolvedObject.
 * The resolver's own statement is shared state: bind, execute and outputs() must follow each
 * other, as the next bind clears the answer. RunOn avoids this with a statement of its own.
 * GetDblObjScriptText is separate and works on the data module's query Q_PackageScripts.
 */
#include "shell/datamodules/WordResolver.h"

#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/sqltext/DdlText.h"
#include "core/texts/SqlCompaction.h"
#include "platform/oracle/statement/OracleSql.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

namespace {

// Names of 12.2 and later have up to 128 characters; a written word may hold three of them quoted.
constexpr int kWordSize = 4000;
constexpr int kNameSize = 128;
constexpr int kLinkSize = 512;

// The name resolution in every context until one finds the name, then the resolver's own lookups
// (role, index, constraint, synonym, user) and the member or materialized-view refinements. The
// member `m` fills part 2 when the name resolution found a package without one.
const QString kWordResolverSql = QStringLiteral(
    "declare\n"
    "  n number;\n"
    "begin\n"
    "  for i in 1 .. 8 loop\n"
    "    :t := null;\n"
    "    begin\n"
    "      sys.dbms_utility.name_resolve(:q, i, :o, :p, :p2, :l, :t, n);\n"
    "    exception\n"
    "      when others then null;\n"
    "    end;\n"
    "    exit when :t is not null;\n"
    "  end loop;\n"
    "  if :t is null then\n"
    "    select decode(count(*), 1, 96, :t), max(role) into :t, :p from sys.session_roles where role = :q;\n"
    "    if :t is null then\n"
    "      select decode(count(*), 1, 94, :t), max(table_name) into :t, :p\n"
    "        from sys.all_indexes where owner = :u2 and index_name = :q2;\n"
    "    end if;\n"
    "    if :t is null then\n"
    "      begin\n"
    "        select 95, table_name, constraint_type into :t, :p, :p2\n"
    "          from sys.all_constraints where owner = :u2 and constraint_name = :q2;\n"
    "      exception\n"
    "        when no_data_found then\n"
    "          select decode(count(*), 1, 92, :t) into :t from sys.all_synonyms where owner = :u2 and synonym_name = :q2;\n"
    "          if :t is null then\n"
    "            select decode(count(*), 1, 99, :t) into :t from sys.all_users where username = :u;\n"
    "          end if;\n"
    "      end;\n"
    "    end if;\n"
    "  end if;\n"
    "  if :t = 9 and :p2 is null then\n"
    "    :p2 := :m;\n"
    "  end if;\n"
    "  if :t = 9 and :p2 is not null then\n"
    "    select decode(min(position || data_type), '0TABLE', 98, null, :t, 97) into :t\n"
    "      from sys.all_arguments where owner = :o and package_name = :p and object_name = :p2 and position in (0, 1);\n"
    "  end if;\n"
    "  if :t = 2 then\n"
    "    select decode(count(*), 1, 93, :t) into :t from sys.all_mviews where owner = :o and mview_name = :p;\n"
    "  end if;\n"
    "end;");

// The size check leaves a lone quote as it is, since that one character both starts and ends the
// name.
QString unquoted(const QString &name)
{
    return name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"') ? name.mid(1, name.size() - 2) : name;
}

// The text after the dot at `dot` up to the next dot or the end.
QString partAfter(const QString &word, qsizetype dot)
{
    // A length of -1 takes the rest of the word. In A.B.C the dot at 1 gives B and the dot at 3
    // gives C.
    const qsizetype next = word.indexOf(u'.', dot + 1);
    return word.mid(dot + 1, next < 0 ? -1 : next - dot - 1);
}

void declare(OracleSql &sql, const char *name, OracleType type, BindDirection direction, int size)
{
    BindValue &param = sql.paramByName(QString::fromLatin1(name));
    param.type = type;
    param.direction = direction;
    param.size = size;
}

QString text(OracleSql &sql, const char *name)
{
    return sql.paramByName(QString::fromLatin1(name)).value.toString();
}

void prepare(OracleSql &sql)
{
    sql.setSql(SqlCompaction::MinimizeSQL(kWordResolverSql));
    sql.setReadsOnly(true);
    for (const char *name : {"q", "q2", "u", "u2", "m"})
        declare(sql, name, OracleType::String, BindDirection::In, kWordSize);
    // These are bound in both directions because the block also reads some of them, such as :t in
    // the decode calls and :p2 before the member lookup. bindInput sets them to null before each
    // run.
    declare(sql, "t", OracleType::Integer, BindDirection::InOut, 0);
    for (const char *name : {"o", "p", "p2"})
        declare(sql, name, OracleType::String, BindDirection::InOut, kNameSize);
    declare(sql, "l", OracleType::String, BindDirection::InOut, kLinkSize);
}

void bindInput(OracleSql &sql, const WordResolverInput &input)
{
    // Without this, a part the block does not set for this word could still show the answer for
    // the word before.
    for (const char *name : {"t", "o", "p", "p2", "l"})
        sql.paramByName(QString::fromLatin1(name)).value = QVariant();
    sql.paramByName(QStringLiteral("q")).value = input.q;
    sql.paramByName(QStringLiteral("q2")).value = input.q2;
    sql.paramByName(QStringLiteral("u")).value = input.u;
    sql.paramByName(QStringLiteral("u2")).value = input.u2;
    // The block compares the member with object_name of all_arguments, which holds names without
    // quotes, so the quotes go here. An empty member is bound as null.
    sql.paramByName(QStringLiteral("m")).value = input.member.isEmpty() ? QVariant() : QVariant(unquoted(input.member));
}

WordResolverResult outputsOf(OracleSql &sql)
{
    const QVariant t = sql.paramByName(QStringLiteral("t")).value;
    // A null kind, meaning that no lookup matched, becomes 0.
    return {t.isNull() ? 0 : t.toInt(), text(sql, "o"), text(sql, "p"), text(sql, "p2"), text(sql, "l")};
}

} // namespace

// Splits at the first two dots and takes the user list to decide whether the first part is an
// owner. The word is upper-cased outside quotes before that, so all parts except u and u2 keep the
// case of quoted text.
WordResolverInput WordResolverInputFor(const QString &word, const QString &user, const QStringList &usersList)
{
    const QString s = AnsiUpperCaseForObjNameCharByChar(word.trimmed());
    WordResolverInput input;
    const qsizetype dot = s.indexOf(u'.');
    if (dot < 0) {
        // A single word may be an object of the current user or a user itself: for user SCOTT, emp
        // gives EMP as q, q2 and u, and SCOTT as u2.
        input.q = s;
        input.q2 = unquoted(s);
        input.u = s;
        input.u2 = user;
        return input;
    }
    const QString first = s.left(dot);
    input.q2 = unquoted(s.mid(dot + 1));
    // Upper-cased as a whole, even inside quotes, unlike q. u keeps the quotes and u2 drops them.
    input.u = first.toUpper();
    input.u2 = unquoted(first.toUpper());
    const bool firstIsUser = usersList.contains(unquoted(first), Qt::CaseInsensitive);
    const qsizetype second = s.indexOf(u'.', dot + 1);
    if (!firstIsUser) {
        // No owner in front: DBMS_OUTPUT.PUT_LINE resolves DBMS_OUTPUT and keeps PUT_LINE as the
        // member.
        input.q = first;
        input.member = partAfter(s, dot);
    } else if (second >= 0) {
        // The current user's own name is left out of the name to resolve. For user SCOTT,
        // SCOTT.PKG.RUN gives q PKG and HR.PKG.RUN gives q HR.PKG; the member is RUN in both.
        input.q = input.u2.compare(user, Qt::CaseInsensitive) == 0 ? s.mid(dot + 1, second - dot - 1) : s.left(second);
        input.member = partAfter(s, second);
    } else {
        // Owner and object only, as in HR.EMP: the whole word is resolved and there is no member.
        input.q = s;
    }
    return input;
}

WordResolver::WordResolver(TDM &dm)
    : QObject(&dm)
    , OraSQLWhatTheWord(&dm.OraSessionMain)
    , m_dm(dm)
{
    // The statement is set up once here; later calls only change its bind values.
    prepare(OraSQLWhatTheWord);
}

WordResolver &WordResolver::of(TDM &dm)
{
    if (auto *resolver = dm.findChild<WordResolver *>(QString(), Qt::FindDirectChildrenOnly))
        return *resolver;
    // The constructor makes the module its parent, so the next call finds it among the children
    // and the module deletes it.
    return *new WordResolver(dm);
}

WordResolverInput WordResolver::bindWord(const QString &word)
{
    const WordResolverInput input = InputFor(word);
    bind(input);
    return input;
}

WordResolverInput WordResolver::InputFor(const QString &word)
{
    // The user list is read only over a live connection. Without one the word is still split, with
    // whatever list DM_SPR holds or with an empty one.
    if (DM_SPR && m_dm.OraSessionMain.isConnected()) {
        try {
            DM_SPR->OpenUsers();
        } catch (const OracleError &) {
            // Without the user list every first part counts as a package or object name.
        }
    }
    return WordResolverInputFor(word, m_dm.User, DM_SPR ? DM_SPR->UsersList : QStringList());
}

void WordResolver::bind(const WordResolverInput &input)
{
    bindInput(OraSQLWhatTheWord, input);
}

WordResolverResult WordResolver::Run(const WordResolverInput &input)
{
    bind(input);
    OraSQLWhatTheWord.execute();
    return outputs();
}

WordResolverResult WordResolver::RunOn(OracleSession &session, const WordResolverInput &input)
{
    // A local statement shares no binds with OraSQLWhatTheWord, so a run here does not disturb an
    // answer still to be read there.
    OracleSql sql(&session);
    prepare(sql);
    bindInput(sql, input);
    sql.execute();
    return outputsOf(sql);
}

WordResolverResult WordResolver::outputs()
{
    return outputsOf(OraSQLWhatTheWord);
}

void WordResolver::OraSQLWhatTheWordSetParams(QString &s, QString &p2)
{
    // This only binds; the statement must still be executed before outputs() has an answer for the
    // word.
    const WordResolverInput input = bindWord(s);
    s = input.q;
    p2 = input.member;
}

ResolvedObject WordResolver::ResolveWord(const QString &word)
{
    const WordResolverInput input = bindWord(word);
    OraSQLWhatTheWord.execute();
    return ResolvedFrom(input, outputs());
}

// Takes owner, name and link as answered, then corrects the kinds whose parts lie elsewhere. The
// codes 92 to 99 are set by the block's own lookups and must stay in step with its text.
ResolvedObject WordResolver::ResolvedFrom(const WordResolverInput &input, const WordResolverResult &result)
{
    ResolvedObject object;
    object.type = GetTextObjectType(result.t);
    object.owner = result.o;
    object.name = result.p;
    object.dbLink = result.l;
    switch (result.t) {
    case 7: // a top-level procedure or function: its name is part 2
    case 8:
        object.name = result.p2;
        break;
    case 9:
    case 13:
    case 97:
    case 98:
        // The block copies the bound member into part 2 only for kind 9, so for the others the
        // written member stands in when the answer has no part 2.
        object.procFunc = result.p2.isEmpty() ? unquoted(input.member) : result.p2;
        break;
    case 92: // a synonym by name, of the owner the word names
        // The synonym lookup returns only the kind, so owner and name come from the values it was
        // searched with.
        object.type = wjSynonym;
        object.owner = input.u2;
        object.name = input.q2;
        break;
    case 94: // an index by name: its owner and the indexed table
        object.owner = input.u2;
        object.name = input.q2;
        // An index SCOTT.EMP_IX on the table EMP gets SCOTT.EMP here, with the owner of the index
        // in front.
        object.procFunc = input.u2 + u'.' + result.p;
        break;
    case 95: // a constraint by name: its type and table
        object.owner = input.u2;
        object.name = input.q2;
        // Part 2 holds the constraint type, so a constraint of type P on EMP gives P_EMP.
        object.procFunc = result.p2 + u'_' + result.p;
        break;
    case 99:
        // The lookup compared the user names with u itself, so a match means that u is the exact
        // name.
        object.owner = input.u;
        object.name = input.u;
        break;
    default:
        break;
    }
    return object;
}

// Reads both parts with one query, tries DBA_SOURCE when that gives no rows, and splits the rows
// by line number. A second part that is still missing is read alone. At the end the type words at
// the start of each text give way to a full CREATE OR REPLACE heading.
void WordResolver::GetDblObjScriptText(const QString &FObjectType1, const QString &FObjectType2, const QString &FObjectOwner,
                              const QString &FObjectName, const QString &FObjectDBLink, QString &Script1,
                              QString &Script2)
{
    Script1.clear();
    Script2.clear();
    OracleQuery &query = m_dm.Q_PackageScripts;
    query.close();
    // The user's own views serve only the user's local units.
    const bool allViews = FObjectOwner != m_dm.User || !FObjectDBLink.isEmpty();
    const QVariant link = FObjectDBLink.isEmpty() ? QVariant() : QVariant::fromValue(MacroValue::dbLink(FObjectDBLink));
    const auto run = [&query](const QString &sql, const QStringList &names, const QVariantList &values) {
        query.close();
        // A fresh command for each run, so that parameters of the statement before do not carry
        // over.
        query.command() = SqlCommand();
        query.setSql(sql);
        SetQueryParams(query.command(), names, values);
        query.open();
    };

    const QString bothText = m_dm.TS.GetText(allViews ? QStringLiteral("GetSourceText3") : QStringLiteral("GetSourceText3User"));
    // Names and values pair up by position, so this list and the one below must change together.
    // The variant for the user's own units takes neither owner nor link.
    const QStringList bothNames = allViews ? QStringList{QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("o"),
                                                        QStringLiteral("n"), QStringLiteral("DBLink")}
                                           : QStringList{QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("n")};
    const QVariantList bothValues = allViews ? QVariantList{FObjectType1, FObjectType2, FObjectOwner, FObjectName, link}
                                             : QVariantList{FObjectType1, FObjectType2, FObjectName};
    run(bothText, bothNames, bothValues);
    query.first();
    if (query.eof()) {
        const QString dbaText = QString(bothText).replace(QLatin1String("all_source"), QLatin1String("dba_source"),
                                                          Qt::CaseInsensitive);
        // A text that does not mention all_source has no DBA variant, so both scripts stay empty.
        if (dbaText == bothText)
            return;
        try {
            run(dbaText, bothNames, bothValues);
        } catch (const OracleError &) {
            // Without rights on DBA_SOURCE the unit stays unreadable.
        }
        // The query is not active after a failed run. Otherwise the comma expression moves to the
        // first row before it tests for the end.
        if (!query.isActive() || (query.first(), query.eof())) {
            query.close();
            return;
        }
    }
    // The second unit starts at the first line 1 after the first row.
    bool firstRow = true;
    bool inSecond = false;
    for (; !query.eof(); query.next()) {
        inSecond = inSecond || (!firstRow && query.value(0).toInt() == 1);
        firstRow = false;
        (inSecond ? Script2 : Script1) += query.value(1).toString();
    }
    query.close();

    if (Script2.isEmpty()) {
        // The body may be readable only through DBA_SOURCE.
        try {
            if (allViews) {
                run(m_dm.TS.GetText(QStringLiteral("GetSourceText")).replace(QLatin1String("all_source"),
                                                                        QLatin1String("dba_source"), Qt::CaseInsensitive),
                    {QStringLiteral("t"), QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("DBLink")},
                    {FObjectType2, FObjectOwner, FObjectName, link});
            } else {
                run(m_dm.TS.GetText(QStringLiteral("GetSourceTextUser")), {QStringLiteral("t"), QStringLiteral("n")},
                    {FObjectType2, FObjectName});
            }
            // The one-part texts return the source in column 0, where the two-part text has the
            // line number.
            for (query.first(); !query.eof(); query.next())
                Script2 += query.value(0).toString();
        } catch (const OracleError &) {
            // The specification alone is still worth showing.
        }
        query.close();
    }

    // The stored text is expected to begin with its type, which the heading added below brings
    // back. For PACKAGE this cuts 7 characters, for PACKAGE BODY 12.
    Script1.remove(0, FObjectType1.size());
    Script2.remove(0, FObjectType2.size());
    const QString owner = NeedAddOwner(FObjectOwner) ? FObjectOwner : QString();
    Script1 = GetFullCreateOrReplaceScript(FObjectType1, owner, FObjectName, Script1);
    // Left empty when nothing was read, as that tells the caller there is no second part.
    if (!Script2.isEmpty())
        Script2 = GetFullCreateOrReplaceScript(FObjectType2, owner, FObjectName, Script2);
}
