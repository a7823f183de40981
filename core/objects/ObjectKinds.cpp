/*
 * Translates object kinds to and from other forms: display text, picture index, numeric type and
 * command codes, and related kinds such as folder and item or package and body. Nearly all of it
 * is table lookup: the two text tables are built once on first use, and the smaller ones are
 * searched from front to back by find. A lookup that fails gives a fixed answer instead of an
 * error: wjUnknown for a kind, -1 for a picture, an empty text for a kind without one. A new kind
 * therefore needs an entry in each table that should know it.
 */
#include "core/objects/ObjectKinds.h"

#include "core/text/StringHelpers.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace {

using KindText = std::pair<TObjectTypeWj, const char *>;

// Indexed directly by the kind's number, so a kind listed here must lie below ObjectTypeWjCount.
// Kinds without an entry, such as wjGrant or wjTemporaryTable, keep an empty text. The mixed case
// is part of the result of GetObjectTypeAsText: wjFunction gives "FUNCTION" but wjIndex gives
// "index". Callers that need one case use the Upper or Lower variant.
const std::array<QString, ObjectTypeWjCount> &kindTexts()
{
    static const auto texts = [] {
        std::array<QString, ObjectTypeWjCount> result;
        // Some kinds share a text, so a text does not always lead back to its kind. wjPackage and
        // wjPackage_Header both give "PACKAGE", wjDatabase_Link and wjExternal_Database both give
        // "database link", and wjRecycle_Bin_Table differs from wjTable only in case.
        const std::initializer_list<KindText> table = {
            {wjUnknown, "unknown"},
            {wjColumn, "column"},
            {wjColumnComment, "column comment"},
            {wjClusters, "clusters"},
            {wjCluster, "cluster"},
            {wjConstraints, "constraints"},
            {wjConstraint, "constraint"},
            {wjDatabase, "database"},
            {wjDatabase_Links, "database links"},
            {wjDatabase_Link, "database link"},
            {wjExternal_Database, "database link"},
            {wjDBMS_Scheduler, "dbms_scheduler"},
            {wjChains, "chains"},
            {wjChain, "chain"},
            {wjJobs, "jobs"},
            {wjJob, "job"},
            {wjJob_Classes, "job classes"},
            {wjJob_Class, "job class"},
            {wjPrograms, "programs"},
            {wjProgram, "program"},
            {wjSchedules, "schedules"},
            {wjSchedule, "schedule"},
            {wjWindows, "windows"},
            {wjWindow, "window"},
            {wjWindows_Groups, "windows groups"},
            {wjWindows_Group, "windows group"},
            {wjDBMS_Jobs, "dbms_jobs"},
            {wjDBMS_Job, "dbms_job"},
            {wjDirectories, "directories"},
            {wjDirectory, "directory"},
            {wjFunctions, "FUNCTIONS"},
            {wjFunction, "FUNCTION"},
            {wjIndexes, "indexes"},
            {wjIndex, "index"},
            {wjJava_Classes, "java classes"},
            {wjJava_Class, "java class"},
            {wjJava_Sources, "java sources"},
            {wjJava_Source, "JAVA SOURCE"},
            {wjLibraries, "libraries"},
            {wjLibrary, "LIBRARY"},
            {wjMaterialized_Views, "MATERIALIZED VIEWS"},
            {wjMaterialized_View, "MATERIALIZED VIEW"},
            {wjMaterialized_Views_Logs, "materialized views logs"},
            {wjMaterialized_View_Log, "materialized view log"},
            {wjPackages, "PACKAGES"},
            {wjPackage, "PACKAGE"},
            {wjPackages_Headers, "packages headers"},
            {wjPackage_Header, "PACKAGE"},
            {wjPackages_Bodies, "packages bodies"},
            {wjPackage_Body, "PACKAGE BODY"},
            {wjProcedures, "PROCEDURES"},
            {wjProcedure, "PROCEDURE"},
            {wjProfiles, "profiles"},
            {wjProfile, "profile"},
            {wjRollback_Segment, "rollback segment"},
            {wjQueue_Tables, "queue tables"},
            {wjQueue_Table, "queue table"},
            {wjQueues, "QUEUES"},
            {wjQueue, "QUEUE"},
            {wjRecent_Objects, "recent objects"},
            {wjRecycle_Bin, "recycle bin"},
            {wjRecycle_Bin_Table, "table"},
            {wjRoles, "roles"},
            {wjRole, "role"},
            {wjSequences, "sequences"},
            {wjSequence, "SEQUENCE"},
            {wjSynonyms, "SYNONYMS"},
            {wjSynonym, "SYNONYM"},
            {wjSchema, "schema"},
            {wjSnapshot, "snapshot"},
            {wjSnapshot_Log, "snapshot log"},
            {wjTables, "TABLES"},
            {wjTable, "TABLE"},
            {wjTableComment, "table comment"},
            {wjTablespaces, "tablespaces"},
            {wjTablespace, "tablespace"},
            {wjTriggers, "triggers"},
            {wjTrigger, "TRIGGER"},
            {wjTypes, "TYPES"},
            {wjType, "TYPE"},
            {wjType_Header, "TYPE"},
            {wjType_Bodies, "type bodies"},
            {wjType_Body, "TYPE BODY"},
            {wjUsers, "users"},
            {wjUser, "user"},
            {wjViews, "VIEWS"},
            {wjView, "VIEW"},
            {wjCommit, "commit"},
            {wjRollback, "rollback"},
            {wjSavePoint, "savepoint"},
        };
        for (const auto &[kind, text] : table)
            result[kind] = QString::fromLatin1(text);
        return result;
    }();
    return texts;
}

// The texts read back; they differ from the written ones for the materialized view log folder and the
// package specification.
const QHash<QString, TObjectTypeWj> &kindsByText()
{
    static const auto kinds = [] {
        // Keys must be upper-case, because GetObjectTypeFromText upper-cases its input before the
        // lookup; a lower-case key would never be found. Kinds such as wjDatabase, wjSchema and
        // wjCommit have a written text but no key here, so their texts read back as wjUnknown.
        const std::initializer_list<KindText> table = {
            {wjUnknown, "UNKNOWN"},
            {wjClusters, "CLUSTERS"},
            {wjCluster, "CLUSTER"},
            {wjConstraints, "CONSTRAINTS"},
            {wjConstraint, "CONSTRAINT"},
            {wjColumn, "COLUMN"},
            {wjColumnComment, "COLUMN COMMENT"},
            {wjChains, "CHAINS"},
            {wjChain, "CHAIN"},
            {wjDatabase_Links, "DATABASE LINKS"},
            {wjDatabase_Link, "DATABASE LINK"},
            {wjDBMS_Scheduler, "DBMS_SCHEDULER"},
            {wjDBMS_Jobs, "DBMS_JOBS"},
            {wjDBMS_Job, "DBMS_JOB"},
            {wjDirectories, "DIRECTORIES"},
            {wjDirectory, "DIRECTORY"},
            {wjFunctions, "FUNCTIONS"},
            {wjFunction, "FUNCTION"},
            {wjIndexes, "INDEXES"},
            {wjIndex, "INDEX"},
            {wjJava_Classes, "JAVA CLASSES"},
            {wjJava_Class, "JAVA CLASS"},
            {wjJava_Sources, "JAVA SOURCES"},
            {wjJava_Source, "JAVA SOURCE"},
            {wjJob_Classes, "JOB CLASSES"},
            {wjJob_Class, "JOB CLASS"},
            {wjJobs, "JOBS"},
            {wjJob, "JOB"},
            {wjLibraries, "LIBRARIES"},
            {wjLibrary, "LIBRARY"},
            {wjMaterialized_Views, "MATERIALIZED VIEWS"},
            {wjMaterialized_View, "MATERIALIZED VIEW"},
            {wjMaterialized_Views_Logs, "MATERIALIZED VIEW LOGS"},
            {wjMaterialized_View_Log, "MATERIALIZED VIEW LOG"},
            {wjPackages, "PACKAGES"},
            {wjPackage, "PACKAGE"},
            {wjPackages_Headers, "PACKAGES HEADERS"},
            {wjPackage_Header, "PACKAGE HEADER"},
            {wjPackages_Bodies, "PACKAGES BODIES"},
            {wjPackage_Body, "PACKAGE BODY"},
            {wjProcedures, "PROCEDURES"},
            {wjProcedure, "PROCEDURE"},
            {wjProfiles, "PROFILES"},
            {wjProfile, "PROFILE"},
            {wjPrograms, "PROGRAMS"},
            {wjProgram, "PROGRAM"},
            {wjQueue_Tables, "QUEUE TABLES"},
            {wjQueue_Table, "QUEUE TABLE"},
            {wjQueues, "QUEUES"},
            {wjQueue, "QUEUE"},
            {wjRecent_Objects, "RECENT OBJECTS"},
            {wjRecycle_Bin, "RECYCLE BIN"},
            {wjRoles, "ROLES"},
            {wjRole, "ROLE"},
            {wjSchedules, "SCHEDULES"},
            {wjSchedule, "SCHEDULE"},
            {wjSequences, "SEQUENCES"},
            {wjSequence, "SEQUENCE"},
            {wjSynonyms, "SYNONYMS"},
            {wjSynonym, "SYNONYM"},
            {wjTables, "TABLES"},
            {wjTable, "TABLE"},
            {wjTableComment, "TABLE COMMENT"},
            {wjTablespaces, "TABLESPACES"},
            {wjTablespace, "TABLESPACE"},
            {wjTriggers, "TRIGGERS"},
            {wjTrigger, "TRIGGER"},
            {wjType_Bodies, "TYPE BODIES"},
            {wjType_Body, "TYPE BODY"},
            {wjTypes, "TYPES"},
            {wjType, "TYPE"},
            {wjUsers, "USERS"},
            {wjUser, "USER"},
            {wjViews, "VIEWS"},
            {wjView, "VIEW"},
            {wjWindows, "WINDOWS"},
            {wjWindow, "WINDOW"},
            {wjWindows_Groups, "WINDOWS GROUPS"},
            {wjWindows_Group, "WINDOWS GROUP"},
        };
        QHash<QString, TObjectTypeWj> result;
        // insert replaces the value of an existing key, so if a text were listed twice the later
        // kind would win without notice.
        for (const auto &[kind, text] : table)
            result.insert(QString::fromLatin1(text), kind);
        return result;
    }();
    return kinds;
}

// The first matching row wins. Key and Value are deduced from the table and from the single
// arguments alike, so the types must agree exactly; nothing is converted on the way. The tables
// are short, and a linear search keeps them readable as plain lists.
template<class Key, class Value>
Value find(std::initializer_list<std::pair<Key, Value>> table, Key key, Value notFound)
{
    for (const auto &[tableKey, value] : table)
        if (tableKey == key)
            return value;
    return notFound;
}

// Turns a number into a kind; a number that is not in the table gives wjUnknown, which callers
// have to expect.
TObjectTypeWj kindOfCode(std::initializer_list<std::pair<int, TObjectTypeWj>> table, int code)
{
    return find(table, code, wjUnknown);
}

// Gives the picture listed for a kind, or -1 when the table has none; 0 cannot serve for that,
// since it is the folder picture.
int pictureOf(std::initializer_list<std::pair<TObjectTypeWj, int>> table, TObjectTypeWj kind)
{
    return find(table, kind, -1);
}

// Tells whether a kind is drawn with the common folder picture. Most such kinds are listed by
// name, and one further group is recognised by its position in the enumeration.
bool isFolderPicture(TObjectTypeWj kind)
{
    static const std::initializer_list<TObjectTypeWj> folders = {
        wjColumns, wjClusters, wjConstraints, wjDatabase_Links, wjDBMS_Scheduler, wjChains, wjJobs, wjJob_Classes,
        wjPrograms, wjSchedules, wjWindows, wjWindows_Groups, wjDBMS_Jobs, wjDirectories, wjFunctions, wjIndexes,
        wjIndexesForObject, wjJava_Classes, wjJava_Sources, wjLibraries, wjMaterialized_Views, wjPackages,
        wjPackages_Headers, wjPackages_Bodies, wjProcedures, wjProfiles, wjQueue_Tables, wjQueues,
        wjRecent_Objects, wjRoles, wjSequences, wjSynonyms, wjSynonymsForObject, wjTables, wjTablespaces,
        wjTriggers, wjTriggersForObject, wjTypes, wjType_Bodies, wjUsers, wjViews};
    // Relies on the declared order of TObjectTypeWj: each kind whose number lies from wjReferences
    // to wjClustersForTablespace counts as a folder. A kind inserted between the two becomes a
    // folder as well, and moving either end changes the group.
    if (kind >= wjReferences && kind <= wjClustersForTablespace)
        return true;
    return std::find(folders.begin(), folders.end(), kind) != folders.end();
}

int normalImageIndex(TObjectTypeWj kind)
{
    // Comes before the table, so a folder kind gets 0 even if it also had a row below.
    if (isFolderPicture(kind))
        return 0;
    // The numbers are positions in an image list, so they must change together with the order of
    // its pictures. Variants of one object have their own: wjTable 2, wjTemporaryTable 80,
    // wjPartitionedTable 164, wjExternalTable 212. wjJava_Class and wjJava_Source share 146.
    return pictureOf({{wjTable, 2},
                      {wjIndex, 3},
                      {wjTrigger, 4},
                      {wjFunction, 5},
                      {wjPackage, 6},
                      {wjPackage_Header, 7},
                      {wjPackage_Body, 8},
                      {wjRecycle_Bin, 9},
                      {wjGrant, 21},
                      {wjRole, 42},
                      {wjCluster, 43},
                      {wjConstraint, 44},
                      {wjDatabase_Link, 46},
                      {wjDirectory, 47},
                      {wjLibrary, 49},
                      {wjMaterialized_View, 50},
                      {wjProcedure, 51},
                      {wjSynonym, 52},
                      {wjTablespace, 53},
                      {wjType, 54},
                      {wjType_Body, 55},
                      {wjUser, 56},
                      {wjView, 57},
                      {wjSequence, 58},
                      {wjRecycle_Bin_Table, 78},
                      {wjTemporaryTable, 80},
                      {wjIndOrgTable, 81},
                      {wjJava_Class, 146},
                      {wjJava_Source, 146},
                      {wjDBMS_Job, 150},
                      {wjChain, 151},
                      {wjJob, 152},
                      {wjJob_Class, 153},
                      {wjProgram, 154},
                      {wjSchedule, 155},
                      {wjWindow, 156},
                      {wjWindows_Group, 157},
                      {wjColumn, 158},
                      {wjPartitionedTable, 164},
                      {wjPartitionedIndOrgTable, 165},
                      {wjTableComment, 166},
                      {wjColumnComment, 167},
                      {wjExternalTable, 212}},
                     kind);
}

} // namespace

// The state chooses a table and the kind a row in it. A trigger shows how they combine: 4 when
// normal, 62 invalid, 64 disabled, 63 disabled and invalid. There is no fallback to the normal
// picture: a table in state oswjInvalid gives -1, so a caller that wants a picture in any case
// must ask again with oswjNormal.
int GetObjectDefImageIndex(TObjectTypeWj ft, TObjectStateWj os)
{
    switch (os) {
    case oswjNormal:
        return normalImageIndex(ft);
    case oswjInvalid:
        // Only kinds with a picture for the invalid state are listed. wjPackage and wjPackage_Body
        // are there, while wjPackage_Header is not and gives -1.
        return pictureOf({{wjProcedure, 59},
                          {wjFunction, 60},
                          {wjPackage, 61},
                          {wjTrigger, 62},
                          {wjPackage_Body, 65},
                          {wjType, 67},
                          {wjType_Body, 68},
                          {wjSynonym, 69},
                          {wjView, 70},
                          {wjJava_Source, 147},
                          {wjMaterialized_View, 148},
                          {wjLibrary, 149}},
                         ft);
    case oswjDisable:
        return pictureOf({{wjTrigger, 64}, {wjConstraint, 66}, {wjJob, 214}}, ft);
    case oswjDisableAndInvalid:
        return pictureOf({{wjTrigger, 63}}, ft);
    // A locked user looks the same whether or not the account has expired too: both states give
    // 71, and 206 is kept for an account that is only expired.
    case oswjLocked:
    case oswjLockedAndExpired:
        return pictureOf({{wjUser, 71}}, ft);
    case oswjExpired:
        return pictureOf({{wjUser, 206}}, ft);
    }
    // Reached only for a state value outside the cases above.
    return -1;
}

QString GetObjectTypeAsText(TObjectTypeWj ft, bool OriginName)
{
    // Guards the array access below, which does no range check of its own; a number cast from
    // outside the enumeration gives an empty text.
    if (ft < 0 || ft >= ObjectTypeWjCount)
        return {};
    const QString &text = kindTexts()[ft];
    // The table text of the two header kinds equals that of the whole package or type, so this
    // suffix is what tells them apart: wjPackage_Header gives "PACKAGE specification" instead of
    // "PACKAGE". Other kinds ignore OriginName.
    if (OriginName && (ft == wjPackage_Header || ft == wjType_Header))
        return text + QStringLiteral(" specification");
    return text;
}

QString GetObjectTypeAsTextUpper(TObjectTypeWj ft) { return GetObjectTypeAsText(ft).toUpper(); }

QString GetObjectTypeAsTextLower(TObjectTypeWj ft) { return GetObjectTypeAsText(ft).toLower(); }

QString GetObjectTypeAsTextInitCapsCase(TObjectTypeWj ft, bool OriginName)
{
    // The suffix for OriginName is added before the case change, so it goes through that change
    // with the rest of the text.
    return AnsiInitCapsCase(GetObjectTypeAsText(ft, OriginName));
}

TObjectTypeWj GetObjectTypeFromText(const QString &AStr)
{
    // Case does not matter, but the rest must match exactly, blanks included: "package body" gives
    // wjPackage_Body, while the same text with a blank in front gives wjUnknown. The text
    // "unknown" gives that value too, so the result alone does not tell a known text from a
    // foreign one.
    return kindsByText().value(AStr.toUpper(), wjUnknown);
}

// These codes are a numbering of their own and must not be mixed with the SQLType codes of the
// functions below: 1 is wjIndex here but wjTable for a create, and 94 is wjIndex here but
// wjPackage there. As 1 and 94 both give wjIndex, a kind cannot be turned back into its code.
TObjectTypeWj GetTextObjectType(int object_type)
{
    return kindOfCode({{1, wjIndex},
                       {2, wjTable},
                       {4, wjView},
                       {5, wjSynonym},
                       {6, wjSequence},
                       {7, wjProcedure},
                       {8, wjFunction},
                       {9, wjPackage},
                       {12, wjTrigger},
                       {13, wjType},
                       {28, wjJava_Source},
                       {29, wjJava_Class},
                       {92, wjSynonym2},
                       {93, wjMaterialized_View},
                       {94, wjIndex},
                       {95, wjConstraint},
                       {96, wjRole},
                       {97, wjPackageProcFunc},
                       {98, wjPackageProcFuncResultTable},
                       {99, wjUser}},
                      object_type);
}

// The create, alter, drop and analyze tables have no code in common, so a code is known to at most
// one of the four functions and gives wjUnknown in the others. For wjTable the codes are 1, 26, 8
// and 62 in that order. A new row should keep the tables disjoint if callers try them one after
// another.
TObjectTypeWj GetWjObjectTypeFromSQLTypeForCreate(int SQLType)
{
    // Two rows give a less usual kind: 42 gives wjExternal_Database, not wjDatabase_Link, although
    // both have the same text, and 71 gives wjSnapshot_Log, not wjMaterialized_View_Log. Code that
    // compares kinds has to allow for this.
    return kindOfCode({{1, wjTable},
                       {10, wjView},
                       {12, wjRole},
                       {13, wjSequence},
                       {17, wjSchema},
                       {19, wjUser},
                       {20, wjIndex},
                       {24, wjProcedure},
                       {30, wjSynonym},
                       {42, wjExternal_Database},
                       {44, wjDatabase},
                       {46, wjRollback_Segment},
                       {49, wjTablespace},
                       {56, wjSavePoint},
                       {59, wjTrigger},
                       {65, wjProfile},
                       {71, wjSnapshot_Log},
                       {74, wjMaterialized_View},
                       {77, wjType},
                       {81, wjType_Body},
                       {91, wjFunction},
                       {94, wjPackage},
                       {97, wjPackage_Body},
                       {157, wjDirectory},
                       {159, wjLibrary}},
                      SQLType);
}

// Shorter than the create table: wjSynonym, wjDirectory and wjLibrary, for example, have no alter
// code here, so this function never returns them.
TObjectTypeWj GetWjObjectTypeFromSQLTypeForAlter(int SQLType)
{
    return kindOfCode({{14, wjSequence},
                       {25, wjProcedure},
                       {26, wjTable},
                       {41, wjIndex},
                       {47, wjRollback_Segment},
                       {50, wjTablespace},
                       {53, wjUser},
                       {60, wjTrigger},
                       {67, wjProfile},
                       {72, wjSnapshot_Log},
                       {75, wjMaterialized_View},
                       {79, wjRole},
                       {80, wjType},
                       {82, wjType_Body},
                       {88, wjView},
                       {92, wjFunction},
                       {95, wjPackage},
                       {98, wjPackage_Body}},
                      SQLType);
}

// Holds wjCluster under 22, which the create and alter tables lack. The link and log rows give the
// same kinds as for a create: 43 is wjExternal_Database and 73 is wjSnapshot_Log.
TObjectTypeWj GetWjObjectTypeFromSQLTypeForDrop(int SQLType)
{
    return kindOfCode({{6, wjRole},
                       {7, wjView},
                       {8, wjTable},
                       {11, wjUser},
                       {16, wjSequence},
                       {21, wjIndex},
                       {22, wjCluster},
                       {31, wjSynonym},
                       {43, wjExternal_Database},
                       {48, wjRollback_Segment},
                       {51, wjTablespace},
                       {61, wjTrigger},
                       {66, wjProfile},
                       {68, wjProcedure},
                       {73, wjSnapshot_Log},
                       {76, wjMaterialized_View},
                       {78, wjType},
                       {83, wjType_Body},
                       {84, wjLibrary},
                       {93, wjFunction},
                       {96, wjPackage},
                       {99, wjPackage_Body},
                       {158, wjDirectory}},
                      SQLType);
}

TObjectTypeWj GetWjObjectTypeFromSQLTypeForAnalyze(int SQLType)
{
    return kindOfCode({{62, wjTable}, {63, wjIndex}, {64, wjCluster}}, SQLType);
}

// Goes from a folder kind to the kind of the items in it, for example from wjPackages_Bodies to
// wjPackage_Body. An item kind such as wjTable gives wjUnknown, and so do some folder kinds that
// are not listed, such as wjIndexes and wjConstraints, so the result must be checked before use.
TObjectTypeWj GetWjObjectChildrens(TObjectTypeWj wjObj)
{
    static const std::initializer_list<std::pair<TObjectTypeWj, TObjectTypeWj>> children = {
        {wjDatabase_Links, wjDatabase_Link},
        {wjChains, wjChain},
        {wjJobs, wjJob},
        {wjJob_Classes, wjJob_Class},
        {wjPrograms, wjProgram},
        {wjSchedules, wjSchedule},
        {wjWindows, wjWindow},
        {wjWindows_Groups, wjWindows_Group},
        {wjDBMS_Jobs, wjDBMS_Job},
        {wjDirectories, wjDirectory},
        {wjFunctions, wjFunction},
        {wjJava_Sources, wjJava_Source},
        {wjLibraries, wjLibrary},
        {wjMaterialized_Views, wjMaterialized_View},
        {wjPackages, wjPackage},
        {wjPackages_Headers, wjPackage_Header},
        {wjPackages_Bodies, wjPackage_Body},
        {wjProcedures, wjProcedure},
        {wjProfiles, wjProfile},
        {wjQueue_Tables, wjQueue_Table},
        {wjQueues, wjQueue},
        {wjRoles, wjRole},
        {wjSequences, wjSequence},
        {wjSynonyms, wjSynonym},
        {wjTables, wjTable},
        {wjTriggers, wjTrigger},
        {wjTypes, wjType},
        {wjType_Bodies, wjType_Body},
        {wjUsers, wjUser},
        {wjViews, wjView},
    };
    return find(children, wjObj, wjUnknown);
}

// Folds the header and body kinds into the kind of the whole object: wjPackage_Body becomes
// wjPackage and wjType_Header becomes wjType. With AReturnCommon false the kind comes back
// unchanged, so callers can pass a setting through instead of branching.
TObjectTypeWj GetWjObjectCommon(TObjectTypeWj wjObj, bool AReturnCommon)
{
    if (!AReturnCommon)
        return wjObj;
    switch (wjObj) {
    case wjPackage_Header:
    case wjPackage_Body:
        return wjPackage;
    case wjType_Header:
    case wjType_Body:
        return wjType;
    default:
        return wjObj;
    }
}

// Only the whole-object kinds are changed. wjPackage_Body comes back as it is, so getting from a
// body to its header takes two steps: GetWjObjectCommon with true gives wjPackage, and this
// function then gives wjPackage_Header.
TObjectTypeWj GetWjObjectHeader(TObjectTypeWj wjObj)
{
    switch (wjObj) {
    case wjPackage:
        return wjPackage_Header;
    case wjType:
        return wjType_Header;
    default:
        return wjObj;
    }
}

// The counterpart of GetWjObjectHeader, with the same limit: a header kind is returned unchanged
// and is not turned into its body. Kinds without a body, such as wjView, also come back as they
// are, so the call needs no test before it.
TObjectTypeWj GetWjObjectBody(TObjectTypeWj wjObj)
{
    switch (wjObj) {
    case wjPackage:
        return wjPackage_Body;
    case wjType:
        return wjType_Body;
    default:
        return wjObj;
    }
}
