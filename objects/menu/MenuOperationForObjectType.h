#pragma once

#include "core/objects/ObjectTypeWj.h"

struct TtnData;

// Which operations a kind of object offers. Every menu that acts on database objects asks these, so
// that an item means the same everywhere.
bool CheckMenuItem_New(TObjectTypeWj ft);
bool CheckMenuItem_Open(TObjectTypeWj ft);
bool CheckMenuItem_Drop(TObjectTypeWj ft);
bool CheckMenuItem_DropWithPurge(TObjectTypeWj ft); // asks the server version for table kinds only
bool CheckMenuItem_DropWithPurge(TObjectTypeWj ft, int oracleVersion);
bool CheckMenuItem_Query(TObjectTypeWj ft);
bool CheckMenuItem_DeleteAllRecords(TObjectTypeWj ft);
bool CheckMenuItem_Truncate(TObjectTypeWj ft);
bool CheckMenuItem_CreateSynonym(TObjectTypeWj ft);
bool CheckMenuItem_Test(TObjectTypeWj ft);
bool CheckMenuItem_Rename(TObjectTypeWj ft);
bool CheckMenuItem_CopyObject(TObjectTypeWj ft);
bool CheckMenuItem_CopyObjectWithData(TObjectTypeWj ft);
bool CheckMenuItem_AddDebugInformation(TObjectTypeWj ft);
bool CheckMenuItem_AddDebugInformationPackage(TObjectTypeWj ft);
bool CheckMenuItem_ShowCountInObjectsTree(TObjectTypeWj ft);
bool CheckMenuItem_CopyOnlyObjName(TObjectTypeWj ft);
bool CheckMenuItem_Links(TObjectTypeWj ft);
bool CheckMenuItem_Analyze(TObjectTypeWj ft);
bool CheckMenuItem_ExportData(TObjectTypeWj ft);
bool CheckMenuItem_Create_dbms_ErrLog_Table(TObjectTypeWj ft);
bool CheckMenuItem_RecordCount(TObjectTypeWj ft);
bool CheckMenuItem_FindUsage(TObjectTypeWj ft);

// A browser node that can be queried: a queryable kind, or a pipelined table function.
bool CheckMenuItem_QueryPlus(const TtnData &node);
