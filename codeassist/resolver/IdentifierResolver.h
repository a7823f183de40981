#pragma once

#include "core/objects/ObjectTypeWj.h"
#include "core/services/CodeAssistServices.h"

#include <QString>
#include <optional>

class CodeAssistCache;
class PlsqlAnalysis;
class TDM;
class WordResolver;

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
// Runs on the GUI thread and never waits for the session: while another thread's call runs on it,
// the answer comes from the text and the cache alone. A connection lost inside a transaction is
// reported to the user, who chooses whether to log on again; the word then stays unknown.
class IdentifierResolver
{
public:
    IdentifierResolver(TDM &dm, CodeAssistCache &cache);

    // iSelStart: the 1-based caret position in ASQL.
    ResolvedObject GetObjectTypeFromInputWord(const QString &AWord, const QString &ASQL, int iSelStart,
                                              bool bTrimRight, const WordEditor &editor);

    // The object AWord names behind the link pDBLink (a full link name).
    void CheckWordInDBLinkObjects(const QString &AWord, const QString &pDBLink, ResolvedObject &object);

private:
    ResolvedObject resolve(const QString &AWord, const QString &ASQL, int caret, bool bTrimRight,
                           const WordEditor &editor, bool database);
    std::optional<ResolvedObject> triggerRecord(const QString &AWord, const QString &word, const QString &ASQL,
                                                int caret, bool database);
    std::optional<ResolvedObject> linkedObject(const QString &word);
    std::optional<ResolvedObject> memberOfEditedPackage(const QString &word, const TOraObjectWj &edited);
    ResolvedObject nameResolution(const QString &AWord, const QString &word, bool qualifiedFromEditedObject);
    void answerLostConnection();

    TDM &m_dm;
    CodeAssistCache &m_cache;
    WordResolver &m_words;
};
