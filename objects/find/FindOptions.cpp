#include "objects/find/FindOptions.h"

#include "core/sqltext/TextSearch.h"

const QList<FindKindBox> &FindKindBoxes()
{
    static const QList<FindKindBox> boxes = {
        {"CBFunctions", "Functions", true},
        {"CBProcedures", "Procedures", true},
        {"CBPackageSpecifications", "Package Specifications", true},
        {"CBPackageBodies", "Package Bodies", true},
        {"CBTriggers", "Triggers", true},
        {"CBJavaSources", "Java Sources", true},
        {"CBTypeSpecifications", "Type Specifications", true},
        {"CBTypeBodies", "Type Bodies", true},
        {"CBTables", "Tables", true},
        {"CBViews", "Views", true},
        {"CBMaterializedViews", "Materialized Views", true},
        {"CBQueues", "Queues", true},
        {"CBSequences", "Sequences", true},
        {"CBSynonyms", "Synonyms", true},
        {"CBLibraries", "Libraries", true},
        {"CBColumns", "Columns", true},
        {"CBIndexes", "Indexes", true},
        {"CBColComments", "Col comments", true},
        {"CBComments", "Comments", true},
        {"CBConstraints", "Constraints", true},
        {"CBSchedulers", "Schedulers", false},
        {"CBSchedulersComments", "Comments", false},
    };
    return boxes;
}

bool PassesMatchMode(const QString &value, const QString &text, FindMatchMode mode, bool caseSensitive, bool mustContain)
{
    const QString candidate = caseSensitive ? value : value.toUpper();
    switch (mode) {
    case FindMatchMode::Anywhere:
        return !mustContain || candidate.contains(text);
    case FindMatchMode::StartWith:
        return ExistWordWithStartText(candidate, text);
    case FindMatchMode::WholeWords:
        return FindText(candidate, text, true, true) > 0;
    }
    return false;
}
