#pragma once

#include "core/objects/ObjectTypeWj.h"
#include "core/services/CodeAssistServices.h"
#include "shell/datamodules/WordResolver.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class CodeAssistCache;
class DictionaryReads;
class PlsqlAnalysis;
class TDM;

// Whether a word cannot be a name: 121 characters or more, a line break, a single quote or a
// parenthesis.
bool HaveInvalidChars(const QString &s);

// A name of the SYS dictionary (pS upper case): a DBMS_ package of the built-in dictionary list,
// or SYS.DBMS_..., SYS.DBA_..., SYS.ALL_..., SYS.USER_... with the member after it. A SYS name the
// list does not hold counts as the user SYS.
bool CheckSYSObject(const QString &pS, QString &objOwner, QString &objName, QString &objProcFunc, TObjectTypeWj &Res);

// The editor a word comes from: its analysis (nullptr without an editor) and whether it belongs
// to a script window, where words may name objects behind database links.
struct WordEditor
{
    PlsqlAnalysis *analysis = nullptr;
    bool scriptWindow = false;
};

// Tells what a word denotes, on the main session of the data module: a table alias or a
// declaration of the text, a role, the :NEW or :OLD record of the trigger being written, SELF of
// the type body, an object behind a database link, what the cache knows, a SYS dictionary name, or
// what the name resolution of the server finds (in the package being written first).
//
// Runs on the GUI thread and never waits for the session: its dictionary reads go through
// `DictionaryReads`, live ones only while no other thread's call runs on the session, else the
// answer comes from the text and the cache alone. A connection lost inside a transaction is
// reported to the user, who chooses whether to log on again; the word then stays unknown.
class IdentifierResolver
{
public:
    // Reads the dictionary on the spot (explicit commands), holding the session for one call.
    IdentifierResolver(TDM &dm, CodeAssistCache &cache);
    IdentifierResolver(TDM &dm, CodeAssistCache &cache, DictionaryReads &reads);

    // iSelStart: the 1-based caret position in ASQL.
    ResolvedObject GetObjectTypeFromInputWord(const QString &AWord, const QString &ASQL, int iSelStart,
                                              bool bTrimRight, const WordEditor &editor);

    // The object AWord names behind the link pDBLink (a full link name).
    void CheckWordInDBLinkObjects(const QString &AWord, const QString &pDBLink, ResolvedObject &object);

private:
    // Runs `call` with the reads given, else with reads on the spot for its duration.
    template<class Call>
    auto withReads(Call &&call);
    ResolvedObject resolve(const QString &AWord, const QString &ASQL, int caret, bool bTrimRight,
                           const WordEditor &editor);
    std::optional<WordResolverResult> runWordResolver(const WordResolverInput &input);
    std::optional<ResolvedObject> triggerRecord(const QString &AWord, const QString &word, const QString &ASQL,
                                                int caret);
    std::optional<ResolvedObject> linkedObject(const QString &word);
    void readLinkedObject(const QString &AWord, const QString &pDBLink, ResolvedObject &object);
    std::optional<ResolvedObject> memberOfEditedPackage(const QString &word, const TOraObjectWj &edited);
    ResolvedObject nameResolution(const QString &AWord, const QString &word, bool qualifiedFromEditedObject);
    void answerLostConnection();

    TDM &m_dm;
    CodeAssistCache &m_cache;
    DictionaryReads *m_reads;
};
