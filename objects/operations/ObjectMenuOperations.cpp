#include "objects/operations/ObjectMenuOperations.h"

#include "objects/menu/MenuOperationForObjectType.h"
#include "objects/operations/DbmsMetadata.h"
#include "objects/operations/ObjectDdl.h"
#include "objects/operations/UObjectsOperations.h"

ObjectMenuRules TObjectMenuOperations::rules(TObjectTypeWj type)
{
    ObjectMenuRules rules;
    rules.open = CheckMenuItem_Open(type);
    rules.query = CheckMenuItem_Query(type);
    rules.createSynonym = CheckMenuItem_CreateSynonym(type);
    rules.test = CheckMenuItem_Test(type);
    return rules;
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
