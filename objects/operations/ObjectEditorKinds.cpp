#include "objects/operations/ObjectEditorKinds.h"

int GetObjectEditorType(TObjectTypeWj otWj)
{
    switch (otWj) {
    case wjColumn:
    case wjConstraint:
    case wjDatabase_Link:
    case wjChain:
    case wjJob:
    case wjJob_Class:
    case wjProgram:
    case wjSchedule:
    case wjWindow:
    case wjWindows_Group:
    case wjDBMS_Job:
    case wjDirectory:
    case wjIndex:
    case wjLibrary:
    case wjMaterialized_View:
    case wjMaterialized_View_Log:
    case wjProfile:
    case wjQueue_Table:
    case wjQueue:
    case wjRole:
    case wjSequence:
    case wjSynonym:
    case wjTable:
    case wjUser:
    case wjView: return 1;
    case wjFunction:
    case wjJava_Source:
    case wjPackage:
    case wjPackageProcFunc:
    case wjPackageProcFuncResultTable:
    case wjPackage_Header:
    case wjPackage_Body:
    case wjProcedure:
    case wjTrigger:
    case wjType:
    case wjType_Body: return 2;
    default: return 0;
    }
}
