#pragma once

#include "codeassist/resolver/IdentifierResolver.h"
#include "core/services/CodeAssistServices.h"
#include "platform/oracle/driver/OracleError.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class CodeAssistCache;
class DictionaryReads;
class MemTable;
struct DictionaryQuery;
struct QueryRows;
class PlsqlAnalysis;
class SimpleQueryCache;
class TDM;

// What the list is loaded for: the editor's text, its caret and its analysis.
struct CompletionRequest
{
    QString text;
    QString caretLine;
    int caretColumn = 0; // 0-based, in the caret line
    int caret = 0;       // 0-based offset in the text
    WordEditor editor;
};

// Fills a drop-down's rows (MT_PopupData) with the names that fit the word before the caret: the
// columns of the statement's tables, the local declarations and the dictionaries for a bare word;
// the members, columns, attributes or fields of what a dotted word names. Lists come from and go
// to the code-assistant cache.
//
// Dictionary reads go through `reads`: on the spot while the main session is free, or answered by
// a worker between passes (BackgroundReads). A list made while some read was not at hand has
// what the text and the cache know, and is not cached. GUI thread only.
class CompletionListLoader
{
public:
    CompletionListLoader(TDM &dm, CodeAssistCache &cache, MemTable &MT_PopupData, DictionaryReads &reads);

    void LoadAutoCompletePopupData(const CompletionRequest &request);

    // The data module's reuse of the column rows of bare words, made on first use as its child.
    static SimpleQueryCache &simpleQueryCacheOf(TDM &dm);

private:
    std::optional<QueryRows> rowsOf(const DictionaryQuery &query);
    // Macros of the program's own texts or of quoted literals, by name.
    using Macros = QList<std::pair<QString, QString>>;
    using RowVisitor = std::function<void(const QueryRows &rows, int row)>;
    // Reads a query and calls `row` for each of its rows; false when the read is not at hand.
    bool forEachRow(const QString &sql, const QStringList &names, const QVariantList &values, const RowVisitor &row,
                    const Macros &macros = {});
    QString sqlText(const QString &name) const;
    bool ownedByUser(const QString &owner) const;
    TObjectTypeWj ownObjectKind(const QString &name) const;

    // Keeps a list in the code-assistant cache, when it was made with the dictionary at hand.
    void store(const QString &word, const QString &owner, const QString &name, const QString &member, int kind,
               MemTable &list);
    void loadByKind(const QString &word, const ResolvedObject &object, const CompletionRequest &request);
    void bareWords(const QString &word, const CompletionRequest &request);
    void tableColumns(const CompletionRequest &request);
    void statementIndependentRows(const QString &word);
    // False when the users were not at hand.
    bool AddUsersToPopupData(MemTable &target);
    void AddCodeVariables(const CompletionRequest &request);
    void GetAsTable(const QString &owner, const QString &name, bool ATableType);
    void aliasColumns(const QString &word, const QString &aliased, const CompletionRequest &request);
    std::optional<OracleError> describeColumns(const QString &sql);
    void cursorColumns(const QString &cursorQuery);
    void packageMembers(const ResolvedObject &object);
    void databaseLinks();
    void typeMembers(const ResolvedObject &object);
    void userObjects(const ResolvedObject &object);
    void rowTypeColumns(const ResolvedObject &object);
    void localTypeFields(const ResolvedObject &object, const CompletionRequest &request);
    void keywords(const QStringList &names);

    TDM &m_dm;
    CodeAssistCache &m_cache;
    MemTable &m_rows;
    DictionaryReads &m_reads;
};
