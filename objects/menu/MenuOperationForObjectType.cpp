#include "objects/menu/MenuOperationForObjectType.h"

#include "core/objects/TtnData.h"
#include "shell/datamodules/SessionRoutines.h"

#include <bitset>
#include <initializer_list>

namespace {

using KindSet = std::bitset<ObjectTypeWjCount>;

KindSet kinds(std::initializer_list<TObjectTypeWj> list)
{
    KindSet set;
    for (TObjectTypeWj kind : list)
        set.set(size_t(kind));
    return set;
}

const KindSet &tableKinds()
{
    static const KindSet set =
        kinds({wjTable, wjIndOrgTable, wjPartitionedTable, wjPartitionedIndOrgTable, wjExternalTable});
    return set;
}

const KindSet &openKinds()
{
    static const KindSet set =
        tableKinds()
        | kinds({wjColumn, wjColumnComment, wjCluster, wjConstraint, wjDatabase_Link, wjChain, wjJob, wjJob_Class,
                 wjProgram, wjSchedule, wjWindow, wjWindows_Group, wjDBMS_Job, wjDirectory, wjFunction, wjIndex,
                 wjJava_Source, wjLibrary, wjMaterialized_View, wjMaterialized_View_Log, wjPackage,
                 wjPackageProcFunc, wjPackageProcFuncResultTable, wjPackage_Header, wjPackage_Body, wjProcedure,
                 wjProfile, wjQueue_Table, wjQueue, wjRole, wjSequence, wjSynonym, wjTableComment, wjTrigger,
                 wjType, wjType_Body, wjUser, wjView});
    return set;
}

bool in(const KindSet &set, TObjectTypeWj ft)
{
    return ft >= 0 && ft < ObjectTypeWjCount && set.test(size_t(ft));
}

} // namespace

bool CheckMenuItem_New(TObjectTypeWj ft)
{
    static const KindSet set =
        tableKinds()
        | kinds({wjDatabase_Links, wjDatabase_Link, wjChains, wjChain, wjJobs, wjJob, wjJob_Classes, wjJob_Class, wjPrograms,
                 wjProgram, wjSchedules, wjSchedule, wjWindows, wjWindow, wjWindows_Groups, wjWindows_Group, wjDBMS_Jobs,
                 wjDBMS_Job, wjDirectories, wjDirectory, wjFunctions, wjFunction,
                 wjJava_Sources, wjJava_Source, wjLibraries, wjLibrary, wjMaterialized_Views, wjMaterialized_View,
                 wjMaterialized_Views_Logs, wjMaterialized_View_Log, wjPackages, wjPackage, wjPackages_Headers,
                 wjPackage_Header, wjPackages_Bodies, wjPackage_Body, wjProcedures, wjProcedure, wjProfiles,
                 wjProfile, wjQueue_Tables, wjQueue_Table, wjQueues, wjQueue, wjRoles, wjRole, wjSequences,
                 wjSequence, wjSynonyms, wjSynonym, wjTables, wjTriggers, wjTrigger, wjTypes, wjType,
                 wjType_Bodies, wjType_Body, wjUsers, wjUser, wjViews, wjView});
    return in(set, ft);
}

bool CheckMenuItem_Open(TObjectTypeWj ft)
{
    return in(openKinds(), ft);
}

bool CheckMenuItem_Drop(TObjectTypeWj ft)
{
    static const KindSet set = openKinds()
                               & ~kinds({wjColumn, wjColumnComment, wjCluster, wjPackageProcFunc,
                                         wjPackageProcFuncResultTable, wjTableComment});
    return in(set, ft);
}

bool CheckMenuItem_DropWithPurge(TObjectTypeWj ft)
{
    return in(tableKinds(), ft) && GetOracleVersion() > 9;
}

bool CheckMenuItem_DropWithPurge(TObjectTypeWj ft, int oracleVersion)
{
    return in(tableKinds(), ft) && oracleVersion > 9;
}

bool CheckMenuItem_Query(TObjectTypeWj ft)
{
    static const KindSet set =
        tableKinds() | kinds({wjMaterialized_View, wjPackageProcFuncResultTable, wjRecycle_Bin_Table, wjView});
    return in(set, ft);
}

bool CheckMenuItem_DeleteAllRecords(TObjectTypeWj ft)
{
    return in(tableKinds(), ft);
}

bool CheckMenuItem_Truncate(TObjectTypeWj ft)
{
    return in(tableKinds(), ft);
}

bool CheckMenuItem_CreateSynonym(TObjectTypeWj ft)
{
    static const KindSet set = tableKinds()
                               | kinds({wjFunction, wjMaterialized_View, wjPackage, wjProcedure, wjSequence, wjType,
                                        wjView});
    return in(set, ft);
}

bool CheckMenuItem_Test(TObjectTypeWj ft)
{
    static const KindSet set = kinds({wjFunction, wjPackageProcFunc, wjPackageProcFuncResultTable, wjProcedure});
    return in(set, ft);
}

bool CheckMenuItem_Rename(TObjectTypeWj ft)
{
    return in(tableKinds(), ft);
}

bool CheckMenuItem_CopyObject(TObjectTypeWj ft)
{
    return in(tableKinds(), ft);
}

bool CheckMenuItem_CopyObjectWithData(TObjectTypeWj ft)
{
    return in(tableKinds(), ft);
}

bool CheckMenuItem_AddDebugInformation(TObjectTypeWj ft)
{
    static const KindSet set = kinds({wjFunction, wjProcedure, wjTrigger});
    return in(set, ft);
}

bool CheckMenuItem_AddDebugInformationPackage(TObjectTypeWj ft)
{
    static const KindSet set =
        kinds({wjPackage, wjPackageProcFunc, wjPackageProcFuncResultTable, wjPackage_Header, wjPackage_Body});
    return in(set, ft);
}

bool CheckMenuItem_ShowCountInObjectsTree(TObjectTypeWj ft)
{
    static const KindSet set =
        kinds({wjColumns, wjClusters, wjConstraints, wjDatabase_Links, wjJobs, wjJob_Classes, wjPrograms,
               wjSchedules, wjWindows, wjWindows_Groups, wjDBMS_Jobs, wjDirectories, wjFunctions, wjIndexes,
               wjJava_Classes, wjJava_Sources, wjLibraries, wjMaterialized_Views, wjPackages, wjPackages_Headers,
               wjPackages_Bodies, wjProcedures, wjProfiles, wjQueue_Tables, wjQueues, wjRecent_Objects,
               wjRecycle_Bin, wjRoles, wjSequences, wjSynonyms, wjSynonymsForObject, wjTables, wjTablespaces,
               wjTriggers, wjTriggersForObject, wjTypes, wjType_Bodies, wjUsers, wjViews});
    return in(set, ft);
}

bool CheckMenuItem_CopyOnlyObjName(TObjectTypeWj ft)
{
    return ft == wjColumn;
}

bool CheckMenuItem_Links(TObjectTypeWj ft)
{
    return in(tableKinds(), ft);
}

bool CheckMenuItem_Analyze(TObjectTypeWj ft)
{
    static const KindSet set = kinds({wjIndex, wjTable, wjIndOrgTable, wjPartitionedTable, wjPartitionedIndOrgTable});
    return in(set, ft);
}

bool CheckMenuItem_ExportData(TObjectTypeWj ft)
{
    return in(tableKinds(), ft);
}

bool CheckMenuItem_Create_dbms_ErrLog_Table(TObjectTypeWj ft)
{
    static const KindSet set = kinds({wjTable, wjIndOrgTable, wjPartitionedTable, wjPartitionedIndOrgTable});
    return in(set, ft);
}

bool CheckMenuItem_RecordCount(TObjectTypeWj ft)
{
    static const KindSet set = kinds({wjMaterialized_View, wjTable, wjView});
    return in(set, ft);
}

bool CheckMenuItem_FindUsage(TObjectTypeWj ft)
{
    static const KindSet set = kinds({wjVarCursor, wjVarSimpleVariable, wjVarRowTypeVariable, wjVarTypeVariable,
                                      wjVarConstant, wjVarProcFunc, wjVarLocalType});
    return CheckMenuItem_Open(ft) || in(set, ft);
}

bool CheckMenuItem_QueryPlus(const TtnData &node)
{
    return CheckMenuItem_Query(node.ObjectType)
           || (node.ObjectType == wjFunction && node.ObjectDopInf.contains(QLatin1String("PIPLINED=YES")));
}
