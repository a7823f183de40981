/*
 * Numbers the kinds of things the program deals with in a database, so that a kind can be passed
 * around as a plain enum value and used directly as a table index. What an object is and how it is
 * doing are kept apart: TObjectTypeWj carries the kind, TObjectStateWj the state, and TOraObjectWj
 * joins a kind to an owner and a name without recording a state.
 */
#pragma once

#include <QString>

// Kinds of database objects, browser folders, relation folders, code-assistant items and transaction
// statements. The order is fixed: tables elsewhere index by it.
enum TObjectTypeWj : int {
    // Being first, wjUnknown is 0, and the others count up from it without gaps. A kind inserted
    // in the middle shifts the number of each kind behind it.
    wjUnknown, wjColumns, wjColumn, wjColumnComment, wjClusters, wjCluster, wjConstraints, wjConstraint, wjCursor,
    wjDatabase,
    wjDatabase_Links, wjDatabase_Link, wjDBMS_Scheduler, wjChains, wjChain, wjJobs, wjJob, wjJob_Classes, wjJob_Class,
    wjPrograms,
    wjProgram, wjSchedules, wjSchedule, wjWindows, wjWindow, wjWindows_Groups, wjWindows_Group, wjDBMS_Jobs,
    wjDBMS_Job, wjDirectories,
    wjDirectory, wjExternal_Database, wjGrant, wjFunctions, wjFunction, wjIndexes, wjIndex, wjIndexesForObject,
    wjJava_Classes, wjJava_Class,
    wjJava_Sources, wjJava_Source, wjLibraries, wjLibrary, wjMaterialized_Views, wjMaterialized_View,
    wjMaterialized_Views_Logs, wjMaterialized_View_Log, wjPackages, wjPackage,
    wjPackageProcFunc, wjPackageProcFuncResultTable, wjPackages_Headers, wjPackage_Header, wjPackages_Bodies,
    wjPackage_Body, wjProcedures, wjProcedure, wjProfiles, wjProfile,
    wjRollback_Segment, wjQueue_Tables, wjQueue_Table, wjQueues, wjQueue, wjRecent_Objects, wjRecycle_Bin,
    wjRecycle_Bin_Table, wjRoles, wjRole,
    wjSequences, wjSequence, wjSynonyms, wjSynonym, wjSynonym2, wjSynonymsForObject, wjSchema, wjSnapshot,
    wjSnapshot_Log, wjTables,
    wjTable, wjTableComment, wjIndOrgTable, wjPartitionedTable, wjPartitionedIndOrgTable, wjTemporaryTable,
    wjExternalTable, wjTablespaces, wjTablespace, wjTriggers,
    wjTrigger, wjTriggersForObject, wjTypes, wjType, wjTypes_Headers, wjType_Header, wjType_Bodies, wjType_Body,
    wjUsers, wjUser,
    wjViews, wjView, wjQueryAlias, wjSQLFunction, wjSPR, wjUserDefined, wjReferences, wjForeignKeyReferences,
    wjReferencedBy, wjGrantedToUsers,
    wjGrantedToRoles, wjPrimaryKeyForObject, wjUniqueKeysForObject, wjForeignKeysForObject, wjChecksForObject,
    wjTablesForTablespace, wjIndexesForTablespace, wjClustersForTablespace, wjVarCursor, wjVarSimpleVariable,
    wjVarRowTypeVariable, wjVarTypeVariable, wjVarConstant, wjVarProcFunc, wjVarLocalType, wjCommit, wjRollback,
    wjSavePoint, wjProcFuncParams, wjPercentSymbol,
    wjPercentSymbolAfterSQL, wjPercentSymbolAfterTableView, wjPercentSymbolAfterColumn,
};

// Holds only while wjPercentSymbolAfterColumn stays the last enumerator; a kind added behind it
// would fall outside tables of this size.
inline constexpr int ObjectTypeWjCount = wjPercentSymbolAfterColumn + 1;

// State of an object as far as its picture shows it.
enum TObjectStateWj : int {
    // These are separate values, not bit flags: oswjLocked | oswjExpired is 4 | 5 = 5, which is
    // oswjExpired again and not oswjLockedAndExpired (6).
    oswjNormal, oswjInvalid, oswjDisable, oswjDisableAndInvalid, oswjLocked, oswjExpired, oswjLockedAndExpired,
};

// One database object by owner and name; ObjectFullName is "OWNER.NAME", or the name alone without an owner.
struct TOraObjectWj
{
    // The three names are stored independently, so code that changes the owner or the name must
    // also rebuild ObjectFullName.
    QString ObjectOwner;
    QString ObjectName;
    QString ObjectFullName;
    TObjectTypeWj ObjectType = wjUnknown;
};
