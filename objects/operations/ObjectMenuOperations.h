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
    bool DeleteAllRecordsCmd(OracleSession &session, const ResolvedObject &object) override;
    std::optional<QString> RenameObject(const ResolvedObject &object) override;
    void CopyObject(const ResolvedObject &object, bool withData) override;
    void Create_dbms_ErrLog_Table(const ResolvedObject &object) override;
    void ShowFrmRecordCount(const ResolvedObject &object) override;
    void ShowFrmAnalyzeAdvanced(const ResolvedObject &object) override;
    bool DropObject(const ResolvedObject &object, bool purge) override;
    void FindUsageObject(const ResolvedObject &object, QsciScintilla *editor) override;
    void ShowLinksObjectsFor(const QString &ownerDotName) override;
};
