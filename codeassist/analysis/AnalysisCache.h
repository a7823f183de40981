#pragma once

#include "codeassist/analysis/LocalDeclarations.h"
#include "codeassist/analysis/TableAliases.h"
#include "core/objects/ObjectTypeWj.h"

#include <deque>
#include <functional>
#include <map>

class PlsqlAnalysis;

// Results derived from an analysis, kept while its text and lexer definition stay the same: the
// declarations visible from a scope, the tables of a statement, the object the text creates. The
// next edit (a new text revision) drops them. Holds the few most recently asked analyses.
// GUI thread only.
class AnalysisCache
{
public:
    static AnalysisCache &instance();

    struct Aliases
    {
        TablesAliasesList list;
        bool withWith = false;
    };

    // The declarations visible from a scope (the routine around the caret, else the last range
    // before it).
    const LocalDeclarations &declarations(PlsqlAnalysis &analysis, std::pair<int, int> scope,
                                          const std::function<LocalDeclarations()> &compute);
    // The tables of the statement range `statement` with the caret in `scope` (the innermost
    // parenthesis around it, -1 when none).
    const Aliases &aliases(PlsqlAnalysis &analysis, int statement, int scope, const std::function<Aliases()> &compute);
    const TOraObjectWj &createdObject(PlsqlAnalysis &analysis);

private:
    struct Entry
    {
        const PlsqlAnalysis *analysis = nullptr;
        quint64 textRevision = 0;
        quint64 definitionRevision = 0;
        std::map<std::pair<int, int>, LocalDeclarations> declarations;
        std::map<std::pair<int, int>, Aliases> aliases;
        std::optional<TOraObjectWj> createdObject;
        QString createdObjectUser; // the connected user it was read under: the owner when the text names none
    };
    static constexpr size_t kEntries = 4;

    Entry &entryFor(PlsqlAnalysis &analysis);

    std::deque<Entry> m_entries; // most recently used first
};
