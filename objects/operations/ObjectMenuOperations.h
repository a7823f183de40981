#pragma once

#include "core/services/ObjectMenuServices.h"

// The object library's side of the editors' context menu. An item shows only for the operations
// built here; the others stay off.
class TObjectMenuOperations : public NullObjectMenuServices
{
public:
    ObjectMenuRules rules(TObjectTypeWj type) override;
    std::optional<ResolvedObject> GetSynonymObject(const ResolvedObject &synonym) override;
    QString GetDDLForObj(const ResolvedObject &object) override;
    QString Get_DBMS_Metadata(const QString &typeText, const QString &owner, const QString &name, bool xml) override;
    void CreateNewSynonymForObject(const ResolvedObject &object) override;
    void GlobTestButton(const ResolvedObject &routine) override;
};
