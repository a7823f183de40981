#include "objects/operations/ObjectMenuOperations.h"

#include "objects/links/TFrmLinksForObject.h"
#include "objects/usage/TFrmFindUsage.h"
#include "objects/menu/MenuOperationForObjectType.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/ObjectEditorDialogServices.h"
#include "objects/operations/DbmsMetadata.h"
#include "objects/operations/ObjectChanges.h"
#include "objects/operations/ObjectDdl.h"
#include "objects/operations/TFrmAnalyzeAdvanced.h"
#include "objects/operations/TFrmRecordCount.h"
#include "objects/operations/UObjectsOperations.h"

ObjectMenuRules TObjectMenuOperations::rules(TObjectTypeWj type)
{
    ObjectMenuRules rules;
    rules.open = CheckMenuItem_Open(type);
    rules.query = CheckMenuItem_Query(type);
    rules.createSynonym = CheckMenuItem_CreateSynonym(type);
    rules.test = CheckMenuItem_Test(type);
    rules.drop = CheckMenuItem_Drop(type);
    rules.dropWithPurge = CheckMenuItem_DropWithPurge(type);
    rules.deleteAllRecords = CheckMenuItem_DeleteAllRecords(type);
    rules.truncate = CheckMenuItem_Truncate(type);
    rules.rename = CheckMenuItem_Rename(type);
    rules.copyObject = CheckMenuItem_CopyObject(type) && ObjectEditorDialogs::installed();
    rules.copyWithData = CheckMenuItem_CopyObjectWithData(type) && ObjectEditorDialogs::installed();
    rules.createErrLogTable = CheckMenuItem_Create_dbms_ErrLog_Table(type);
    rules.recordCount = CheckMenuItem_RecordCount(type);
    rules.analyze = CheckMenuItem_Analyze(type);
    rules.addDebugInfo = CheckMenuItem_AddDebugInformation(type);
    rules.addDebugInfoPackage = CheckMenuItem_AddDebugInformationPackage(type);
    rules.links = CheckMenuItem_Links(type);
    rules.findUsage = CheckMenuItem_FindUsage(type);
    return rules;
}

void TObjectMenuOperations::FindUsageObject(const ResolvedObject &object, QsciScintilla *editor)
{
    ::FindUsageObject(object.type, object.owner, object.name, object.procFunc, editor);
}

void TObjectMenuOperations::ShowLinksObjectsFor(const QString &ownerDotName)
{
    ::ShowLinksObjectsFor(ownerDotName);
}

std::optional<ResolvedObject> TObjectMenuOperations::GetSynonymObject(const ResolvedObject &synonym)
{
    ResolvedObject target = synonym;
    if (!::GetSynonymObject(target.owner, target.name, target.type))
        return std::nullopt;
    return target;
}

QString TObjectMenuOperations::GetDDLForObj(const ResolvedObject &object)
{
    return ::GetDDLForObj(object.type, object.owner, object.name, object.dbLink);
}

QString TObjectMenuOperations::Get_DBMS_Metadata(const QString &typeText, const QString &owner, const QString &name,
                                                 bool xml)
{
    return xml ? Get_DBMS_Metadata_XML(typeText, owner, name) : Get_DBMS_Metadata_DDL(typeText, owner, name);
}

void TObjectMenuOperations::CreateNewSynonymForObject(const ResolvedObject &object)
{
    ::CreateNewSynonymForObject(object.owner, object.name);
}

void TObjectMenuOperations::GlobTestButton(const ResolvedObject &routine)
{
    ::GlobTestButton(routine.type, routine.owner, routine.name, routine.procFunc);
}

bool TObjectMenuOperations::DeleteAllRecordsCmd(OracleSession &session, const ResolvedObject &object)
{
    return ::DeleteAllRecordsCmd(GetObjectTypeAsTextLower(object.type), object.owner, object.name, false, session);
}

std::optional<QString> TObjectMenuOperations::RenameObject(const ResolvedObject &object)
{
    QString newName;
    if (!::RenameObject(object.type, object.owner, object.name, newName))
        return std::nullopt;
    return newName;
}

void TObjectMenuOperations::CopyObject(const ResolvedObject &object, bool withData)
{
    ::CopyObject(object.type, object.owner, object.name, withData);
}

void TObjectMenuOperations::Create_dbms_ErrLog_Table(const ResolvedObject &object)
{
    ::Create_dbms_ErrLog_Table(object.owner, object.name);
}

void TObjectMenuOperations::ShowFrmRecordCount(const ResolvedObject &object)
{
    ::ShowFrmRecordCount(object.type, object.owner, object.name);
}

void TObjectMenuOperations::ShowFrmAnalyzeAdvanced(const ResolvedObject &object)
{
    ::ShowFrmAnalyzeAdvanced(GetObjectTypeAsTextUpper(object.type), object.owner, object.name);
}

bool TObjectMenuOperations::DropObject(const ResolvedObject &object, bool purge)
{
    return ::DropObject(object.type, object.owner, object.name, object.procFunc, purge);
}
