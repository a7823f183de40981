/*
 * Finds out which object the word at the caret names. GetObjectTypeFromInputWord guards the
 * connection and calls resolve, which tries sources in a fixed order, from the edited text through
 * roles, remote objects, the cache and the SYS list to name resolution in the database; the first
 * hit wins. Dictionary reads go through m_reads, given by the caller or set up by withReads for
 * one call. When a read is not at hand, the result is provisional, and a caller with prefetched
 * answers is expected to run the pass again.
 */
#include "codeassist/resolver/IdentifierResolver.h"

#include "codeassist/analysis/LocalDeclarations.h"
#include "codeassist/analysis/TablesInScope.h"
#include "codeassist/cache/CodeAssistCache.h"
#include "codeassist/reads/DictionaryQuery.h"
#include "codeassist/reads/DictionaryReads.h"
#include "codeassist/reads/ReferenceLists.h"
#include "codeassist/text/ScriptObject.h"
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "platform/oracle/query/OracleQuery.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QScopeGuard>

namespace {

constexpr int kMaxWordLength = 120;
// Trigger records and SELF are looked for only past the first words of a CREATE statement.
constexpr int kMinCreateOffset = 10;

// readLinkedObject takes the three columns by index, so both statements must keep the same column
// order. The DBLink macro is filled with the link.
const QString kLinkObject = QStringLiteral(
    "select object_type, owner, object_name from sys.all_objects&DBLink where object_name = :n");
const QString kLinkObjectOfOwner = QStringLiteral(
    "select object_type, owner, object_name from sys.all_objects&DBLink where object_name = :n and owner = :o");

bool onlyDots(const QString &word)
{
    return std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c == u'.'; });
}

// The length test stops a lone quote from counting as both ends. Only the outer characters are
// checked, so "A B"."C" passes as well.
bool quotedWhole(const QString &word)
{
    return word.size() >= 2 && word.startsWith(u'"') && word.endsWith(u'"');
}

// Whether the occurrence of `written` around the 0-based caret follows a colon.
bool followsColon(const QString &text, const QString &written, int caret)
{
    // In "x := :new.id" with caret 9 and the word "new.id", starts 3 to 6 are tried; 6 matches and
    // the character at 5 is the colon. Starting at 1 or later keeps start - 1 inside the text. The
    // first match decides.
    const int length = int(written.size());
    for (int start = std::max(1, caret - length); start <= caret && start + length <= text.size(); ++start) {
        if (QStringView(text).mid(start, length).compare(written, Qt::CaseInsensitive) == 0)
            return text.at(start - 1) == u':';
    }
    return false;
}

bool isPackage(TObjectTypeWj type)
{
    return type == wjPackage || type == wjPackage_Header || type == wjPackage_Body;
}

ResolvedObject found(TObjectTypeWj type, const QString &owner, const QString &name, const QString &procFunc = {})
{
    ResolvedObject object;
    object.type = type;
    object.owner = owner;
    object.name = name;
    object.procFunc = procFunc;
    return object;
}

// The dictionary list's type text of a SYS view or package; empty when the list does not hold it.
QString dictionaryType(const QString &name)
{
    // Without the module the answer is the same as for an unknown name.
    if (!DM_SPR)
        return {};
    const MemTable &views = DM_SPR->MT_DataDictionaryViews;
    const std::optional<int> row = views.findRow(QStringLiteral("Name"), {name}, LocateOption::CaseInsensitive);
    return row ? views.valueAt(*row, views.fieldByName(QStringLiteral("Type")).index()).toString() : QString();
}

} // namespace

// A word of 120 characters passes and one of 121 does not. Blanks, dots and double quotes are
// accepted here; resolve rejects blanks in unquoted words itself.
bool HaveInvalidChars(const QString &s)
{
    if (s.size() > kMaxWordLength)
        return true;
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) {
        return c == u'\r' || c == u'\n' || c == u'\'' || c == u'(' || c == u')';
    });
}

// Expects an upper-case word, as the prefixes are compared exactly. DBMS_OUTPUT.PUT_LINE, if the
// list holds DBMS_OUTPUT, becomes SYS.DBMS_OUTPUT.PUT_LINE and gives owner SYS, name DBMS_OUTPUT
// and member PUT_LINE. Only DBMS_ names get SYS added; the DBA_, ALL_ and USER_ names must be
// typed with it.
bool CheckSYSObject(const QString &pS, QString &objOwner, QString &objName, QString &objProcFunc, TObjectTypeWj &Res)
{
    QString word = pS;
    if (word.startsWith(QLatin1String("DBMS_")) && !dictionaryType(word.section(u'.', 0, 0)).isEmpty())
        word.prepend(QLatin1String("SYS."));
    static const QLatin1String sysPrefixes[] = {QLatin1String("SYS.DBMS_"), QLatin1String("SYS.DBA_"),
                                                QLatin1String("SYS.ALL_"), QLatin1String("SYS.USER_")};
    if (std::none_of(std::begin(sysPrefixes), std::end(sysPrefixes),
                     [&word](QLatin1String prefix) { return word.startsWith(prefix); }))
        return false;
    // Skips the four characters of "SYS.". Without a further dot, left(-1) returns the whole rest.
    const QString rest = word.mid(4);
    const qsizetype dot = rest.indexOf(u'.');
    const QString object = rest.left(dot);
    const QString type = dictionaryType(object);
    // A name with one of these SYS prefixes that the list lacks still ends the search: the word
    // then stands for the user SYS, and objProcFunc is left as it was.
    if (type.isEmpty()) {
        Res = wjUser;
        objOwner = objName = QStringLiteral("SYS");
        return true;
    }
    Res = GetObjectTypeFromText(type);
    objOwner = QStringLiteral("SYS");
    objName = object;
    objProcFunc = dot < 0 ? QString() : rest.mid(dot + 1);
    return true;
}

IdentifierResolver::IdentifierResolver(TDM &dm, CodeAssistCache &cache)
    : m_dm(dm)
    , m_cache(cache)
    , m_reads(nullptr)
{
}

IdentifierResolver::IdentifierResolver(TDM &dm, CodeAssistCache &cache, DictionaryReads &reads)
    : m_dm(dm)
    , m_cache(cache)
    , m_reads(&reads)
{
}

// Nested calls share one reader, so the session is taken once per outermost call. The guard is
// declared after the reader and so runs first, also on an exception: m_reads never points to a
// destroyed object.
template<class Call>
auto IdentifierResolver::withReads(Call &&call)
{
    if (m_reads)
        return call();
    LiveReads live(m_dm.OraSessionMain);
    m_reads = &live;
    const auto forget = qScopeGuard([this] { m_reads = nullptr; });
    return call();
}

ResolvedObject IdentifierResolver::GetObjectTypeFromInputWord(const QString &AWord, const QString &ASQL, int iSelStart,
                                                              bool bTrimRight, const WordEditor &editor)
{
    OracleSession &session = m_dm.OraSessionMain;
    if (!session.isConnected())
        return {};
    // Noted before any read, because after a loss the session can no longer be asked what was
    // open. A loss inside a transaction leads to the question to the user; any other error goes to
    // the caller.
    const bool wasInTransaction = session.inTransaction();
    try {
        // The session is let go before the user is asked below.
        return withReads([&] { return resolve(AWord, ASQL, std::max(0, iSelStart - 1), bTrimRight, editor); });
    } catch (const OracleError &error) {
        // Outside a transaction the session has logged on again and repeated the read already.
        if (!error.isConnectionLoss() || !wasInTransaction)
            throw;
    }
    answerLostConnection();
    return {};
}

// Refusing closes the session for good; agreeing connects only if it is not connected already. A
// failed logon is shown, not thrown.
void IdentifierResolver::answerLostConnection()
{
    OracleSession &session = m_dm.OraSessionMain;
    if (!UserQ(QStringLiteral("Connection lost; uncommitted changes are gone. Reconnect?"))) {
        session.disconnect();
        return;
    }
    if (session.isConnected())
        return;
    try {
        session.connect();
    } catch (const OracleError &error) {
        ShowErrorMsg(error.message());
    }
}

// The order of the steps is the order of precedence: an alias or a local variable hides a database
// object of the same name. The caret is 0-based here. Unknown and unusable words give a default
// ResolvedObject.
ResolvedObject IdentifierResolver::resolve(const QString &AWord, const QString &ASQL, int caret, bool bTrimRight,
                                           const WordEditor &editor)
{
    QString word = AWord.trimmed();
    if (word.isEmpty() || onlyDots(word) || HaveInvalidChars(word))
        return {};
    word = AnsiUpperCaseForObjNameCharByChar(word);
    // A blank is legal only inside a quoted name.
    if ((word.contains(u' ') || word.contains(u'\t')) && !quotedWhole(word))
        return {};

    // Without an analysis of the text, aliases and local names are skipped.
    if (editor.analysis) {
        QString table;
        if (CheckInputWordForAlias(*editor.analysis, word, caret, table))
            return found(wjQueryAlias, {}, table);
        QString owner, name, extra;
        const TObjectTypeWj local = CheckInCodeVariables(*editor.analysis, caret, word, bTrimRight, owner, name, extra);
        if (local != wjUnknown)
            return found(local, owner, name, extra);
    }
    if (DM_SPR && DM_SPR->IsRole(word))
        return found(wjRole, {}, word.toUpper());
    if (std::optional<ResolvedObject> record = triggerRecord(AWord, word, ASQL, caret))
        return *record;
    // The word lists on the first 1500 characters are a cheap test before the script is parsed;
    // only the parsed type decides. The result is the type body itself, not the member after SELF.
    if (caret > kMinCreateOffset && word.startsWith(QLatin1String("SELF."))) {
        const QString head = ASQL.left(1500).toLower();
        if (head.contains(QLatin1String("create")) && head.contains(QLatin1String("type"))
            && head.contains(QLatin1String("body")) && head.contains(QLatin1String("as"))) {
            const TOraObjectWj body = GetOraObjectWjFromScript(ASQL, false);
            if (body.ObjectType == wjType_Body)
                return found(wjType_Body, body.ObjectOwner, body.ObjectName);
        }
    }
    if (word.contains(u'@') && editor.analysis && editor.scriptWindow) {
        if (std::optional<ResolvedObject> remote = linkedObject(word))
            return *remote;
    }
    // The cache is asked with the dots as typed, before they are cut below, so "EMP." and "EMP"
    // are different lookups.
    ResolvedObject cached;
    if (m_cache.CheckWordInCache(word, bTrimRight, cached.owner, cached.name, cached.procFunc, cached.type))
        return cached;

    // At most one dot is cut at each end.
    if (word.startsWith(u'.'))
        word.remove(0, 1);
    if (word.endsWith(u'.'))
        word.chop(1);
    ResolvedObject sys;
    if (CheckSYSObject(word, sys.owner, sys.name, sys.procFunc, sys.type))
        return sys;
    // HR.SEQ1.NEXTVAL becomes HR.SEQ1, so that the sequence is looked up. SEQ1.NEXTVAL becomes the
    // undotted SEQ1 and therefore also passes through the edited-object step below.
    const qsizetype dots = word.count(u'.');
    if (dots == 1 || dots == 2) {
        const QString last = word.section(u'.', -1);
        if (last == u"NEXTVAL" || last == u"CURRVAL")
            word.truncate(word.lastIndexOf(u'.'));
    }
    // Remembers that the owner was not typed, since nameResolution must then not report it as a
    // user.
    bool qualifiedFromEditedObject = false;
    // An undotted word in a package script is tried as a member of that package first. Failing
    // that, it is looked up under the edited object's owner if that is not the connected user.
    if (!word.contains(u'.')) {
        const TOraObjectWj edited = GetOraObjectWjFromScript(ASQL, false);
        if (isPackage(edited.ObjectType)) {
            if (std::optional<ResolvedObject> member = memberOfEditedPackage(word, edited))
                return *member;
        }
        if (!edited.ObjectOwner.isEmpty() && edited.ObjectOwner.compare(m_dm.User, Qt::CaseInsensitive) != 0) {
            word = edited.ObjectOwner + u'.' + word;
            qualifiedFromEditedObject = true;
        }
    }
    return nameResolution(AWord, word, qualifiedFromEditedObject);
}

// Needs m_reads, so it may be called only inside withReads or with a reader given at construction.
// The fixed first part of the key keeps these answers apart from those of DictionaryQuery.
std::optional<WordResolverResult> IdentifierResolver::runWordResolver(const WordResolverInput &input)
{
    const QString key = QStringList{QStringLiteral("word resolver"), input.q, input.q2, input.u, input.u2, input.member}
                            .join(u'\x1f');
    return m_reads->read<WordResolverResult>(
        key, [input](OracleSession &session) { return WordResolver::RunOn(session, input); });
}

// Resolves :NEW.x and :OLD.x to the table or view of the trigger, without looking at the column.
// The typed spelling is searched for in the script, while the upper-cased word is tested for the
// prefix.
std::optional<ResolvedObject> IdentifierResolver::triggerRecord(const QString &AWord, const QString &word,
                                                                const QString &ASQL, int caret)
{
    if (caret <= kMinCreateOffset || !(word.startsWith(QLatin1String("NEW.")) || word.startsWith(QLatin1String("OLD.")))
        || !followsColon(ASQL, AWord.trimmed(), caret))
        return std::nullopt;
    const QString table = GetTriggerObjectName(ASQL);
    if (table.isEmpty())
        return std::nullopt;
    // The cache prefix separates this entry from the plain table name: for EMP the key is
    // NEW_OLD.EMP.
    const QString key = QStringLiteral("NEW_OLD.") + table;
    ResolvedObject cached;
    if (m_cache.CheckWordInCache(key, false, cached.owner, cached.name, cached.procFunc, cached.type))
        return cached;
    WordResolverInput input;
    input.q = table;
    // With prefetched answers the missing read is noted by now; resolve goes on, but later reads
    // wait for the next pass.
    const std::optional<WordResolverResult> result = runWordResolver(input);
    if (!result)
        return std::nullopt;
    const TObjectTypeWj type = GetTextObjectType(result->t);
    if (type != wjTable && type != wjView)
        return std::nullopt;
    m_cache.SaveCodeAssistentDataToCacheOnlyDescription(key, result->o, result->p, {}, type);
    return found(type, result->o, result->p);
}

std::optional<ResolvedObject> IdentifierResolver::linkedObject(const QString &word)
{
    std::optional<QStringList> links = ReferenceList(*m_reads, DM_SPR->QDBLinks, [] { DM_SPR->LoadDBLinksList(); });
    if (!links)
        return std::nullopt;
    // Sorting makes the choice by beginning repeatable: typing emp@sales with the links SALES2.ORG
    // and SALES.ORG picks SALES.ORG. An empty part after the @ fits every name and so picks the
    // first link.
    links->sort();
    const qsizetype at = word.indexOf(u'@');
    const QString objectPart = word.left(at);
    const QString linkPart = word.mid(at + 1);
    // The link named in full, else the first one the typed text begins.
    auto link = std::find_if(links->cbegin(), links->cend(),
                             [&](const QString &name) { return name.compare(linkPart, Qt::CaseInsensitive) == 0; });
    if (link == links->cend())
        link = std::find_if(links->cbegin(), links->cend(),
                            [&](const QString &name) { return name.startsWith(linkPart, Qt::CaseInsensitive); });
    if (link == links->cend() || objectPart.isEmpty())
        return std::nullopt;
    ResolvedObject object;
    // Preset for the case that the object is not found: the result then says only that the word
    // points at a link.
    object.type = wjDatabase_Links;
    CheckWordInDBLinkObjects(objectPart, *link, object);
    return object;
}

// Within resolve the reader in use is kept; a direct call sets up its own.
void IdentifierResolver::CheckWordInDBLinkObjects(const QString &AWord, const QString &pDBLink, ResolvedObject &object)
{
    if (AWord.isEmpty() || !m_dm.OraSessionMain.isConnected())
        return;
    withReads([&] { readLinkedObject(AWord, pDBLink, object); });
}

void IdentifierResolver::readLinkedObject(const QString &AWord, const QString &pDBLink, ResolvedObject &object)
{
    const QString word = AnsiUpperCaseForObjNameCharByChar(AWord);
    QString owner;
    QString name = word;
    // HR.EMP splits into owner HR and name EMP. A word that begins with a quote is not split and
    // is taken as one name.
    if (!word.startsWith(u'"') && word.contains(u'.')) {
        owner = word.section(u'.', 0, 0);
        name = word.mid(owner.size() + 1);
    }
    DictionaryQuery query;
    try {
        const QVariant link = QVariant::fromValue(MacroValue::dbLink(pDBLink));
        if (owner.isEmpty()) {
            query.sql = kLinkObject;
            query.names = QStringList{QStringLiteral("n"), QStringLiteral("DBLink")};
            query.values = QVariantList{DeleteKavichki(name), link};
        } else {
            query.sql = kLinkObjectOfOwner;
            query.names = QStringList{QStringLiteral("n"), QStringLiteral("o"), QStringLiteral("DBLink")};
            query.values = QVariantList{DeleteKavichki(name), DeleteKavichki(owner), link};
        }
    } catch (const Error &) {
        return; // a link name no statement may hold
    }
    const std::optional<QueryRows> rows = m_reads->read<QueryRows>(query.key(), [query](OracleSession &session) {
        // Errors such as an unreachable remote database give no rows and count as answered; only
        // the loss of the own connection is passed on.
        try {
            return query.run(session);
        } catch (const OracleError &error) {
            if (error.isConnectionLoss())
                throw;
            return QueryRows();
        }
    });
    // Only a unique hit is taken. With no row or several, for instance the same name under two
    // owners, the object stays as the caller set it.
    if (rows && rows->rows.size() == 1) {
        object.type = GetObjectTypeFromText(rows->value(0, 0).toString());
        object.owner = rows->value(0, 1).toString();
        object.name = rows->value(0, 2).toString();
        object.dbLink = u'@' + pDBLink;
    }
}

// Looks up an undotted word as a member of the edited package. The owner is put in front only if
// the script names one. Results of other types give std::nullopt, so the search goes on.
std::optional<ResolvedObject> IdentifierResolver::memberOfEditedPackage(const QString &word, const TOraObjectWj &edited)
{
    WordResolverInput input;
    input.q = AnsiUpperCaseForObjOwnName(edited.ObjectName, word);
    if (!edited.ObjectOwner.isEmpty())
        input.q.prepend(AnsiUpperCaseForObjName(edited.ObjectOwner) + u'.');
    input.u = DeleteKavichki(AnsiUpperCaseForObjName(word));
    const std::optional<WordResolverResult> result = runWordResolver(input);
    if (!result)
        return std::nullopt;
    switch (result->t) {
    case 97:
    case 98:
        return found(GetTextObjectType(result->t), result->o, result->p, result->p2);
    case 7:
    // Here p2 is the object's own name and no package is reported, unlike the case above, where p
    // is the name and p2 the member.
    case 8:
        return found(GetTextObjectType(result->t), result->o, result->p2);
    default:
        return std::nullopt;
    }
}

// An undotted word skips the user list and so costs one read less. If either read is not at hand,
// the result is the default object.
ResolvedObject IdentifierResolver::nameResolution(const QString &AWord, const QString &word,
                                                  bool qualifiedFromEditedObject)
{
    // Only a dotted word may begin with an owner.
    const std::optional<QStringList> users = word.contains(u'.') ? DatabaseUsers(*m_reads) : QStringList();
    if (!users)
        return {};
    const WordResolverInput input = WordResolverInputFor(word, m_dm.User, *users);
    const std::optional<WordResolverResult> result = runWordResolver(input);
    if (!result)
        return {};
    // The dots are counted in AWord because resolve has already cut a final one from word: "HR."
    // arrives as HR, yet still counts one dot and may name a user, while a plain HR may not.
    const ResolvedObject object = WordResolver::ResolvedFrom(input, *result);
    // A user only as "name." typed, never as the owner the edited object lent the word.
    if (object.type == wjUser && (qualifiedFromEditedObject || AWord.count(u'.') != 1))
        return {};
    return object;
}
