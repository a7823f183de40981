/*
 * Keeps derived results per PlsqlAnalysis so that repeated questions about unchanged text are not
 * computed again. Every lookup goes through entryFor, which checks the revisions and puts the
 * entry in front; the caller then reads its result from the entry or computes and stores it. Use a
 * returned reference before the next lookup, which may move or drop entries.
 */
#include "codeassist/analysis/AnalysisCache.h"

#include "codeassist/text/ScriptObject.h"
#include "core/services/SessionServices.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"

AnalysisCache &AnalysisCache::instance()
{
    static AnalysisCache cache;
    return cache;
}

AnalysisCache::Entry &AnalysisCache::entryFor(PlsqlAnalysis &analysis)
{
    const quint64 text = analysis.textRevision();
    const quint64 definition = analysis.definition().revision();
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&analysis](const Entry &e) { return e.analysis == &analysis; });
    if (found != m_entries.end()) {
        if (found->textRevision == text && found->definitionRevision == definition) {
            // Rotating keeps the order of use: asking for C in A, B, C gives C, A, B.
            if (found != m_entries.begin())
                std::rotate(m_entries.begin(), found, found + 1);
            return m_entries.front();
        }
        // Either revision differing makes all results of the entry stale, so it is dropped whole
        // and rebuilt empty below.
        m_entries.erase(found);
    }
    // Making room before the insert holds the list at kEntries: a fifth analysis pushes out the
    // least recently used of four.
    if (m_entries.size() >= kEntries)
        m_entries.pop_back();
    m_entries.push_front(Entry{&analysis, text, definition, {}, {}, {}, {}});
    return m_entries.front();
}

const LocalDeclarations &AnalysisCache::declarations(PlsqlAnalysis &analysis, std::pair<int, int> scope,
                                                     const std::function<LocalDeclarations()> &compute)
{
    Entry &entry = entryFor(analysis);
    const auto found = entry.declarations.find(scope);
    if (found != entry.declarations.end())
        return found->second;
    // compute runs only on a miss, so it must depend on nothing but the text, the definition and
    // the scope.
    return entry.declarations.emplace(scope, compute()).first->second;
}

const AnalysisCache::Aliases &AnalysisCache::aliases(PlsqlAnalysis &analysis, int statement, int scope,
                                                     const std::function<Aliases()> &compute)
{
    Entry &entry = entryFor(analysis);
    const std::pair<int, int> key(statement, scope);
    const auto found = entry.aliases.find(key);
    if (found != entry.aliases.end())
        return found->second;
    return entry.aliases.emplace(key, compute()).first->second;
}

const TOraObjectWj &AnalysisCache::createdObject(PlsqlAnalysis &analysis)
{
    Entry &entry = entryFor(analysis);
    const QString user = MainSession::get().Connected() ? MainSession::get().User() : QString();
    // A change of user forces a new read even for the same text, because neither revision reflects
    // the login. While disconnected the user is the empty string.
    if (!entry.createdObject || entry.createdObjectUser != user) {
        entry.createdObject = GetOraObjectWjFromScript(analysis.text(), false);
        entry.createdObjectUser = user;
    }
    return *entry.createdObject;
}
