#pragma once

#include "core/services/CodeAssistServices.h"
#include "core/services/ServiceSlot.h"

#include <optional>

class OracleSession;
class QsciScintilla;

// Which operations of the object library apply to a kind of object: the editor's context menu
// shows an item only when its rule holds.
struct ObjectMenuRules
{
    bool open = false;
    bool query = false;
    bool drop = false;
    bool dropWithPurge = false;
    bool deleteAllRecords = false;
    bool truncate = false;
    bool links = false;
    bool createSynonym = false;
    bool rename = false;
    bool copyObject = false;
    bool copyWithData = false;
    bool createErrLogTable = false;
    bool recordCount = false;
    bool test = false;
    bool findUsage = false;
    bool analyze = false;
    bool addDebugInfo = false;
    bool addDebugInfoPackage = false;
};

// The object operations the editors' context menu calls; the object library installs them. Until
// then every rule is off, so the menu shows no object item.
class ObjectMenuServices
{
public:
    virtual ~ObjectMenuServices() = default;

    virtual ObjectMenuRules rules(TObjectTypeWj type) = 0;
    // The object a synonym stands for; nullopt when it cannot be found.
    virtual std::optional<ResolvedObject> GetSynonymObject(const ResolvedObject &synonym) = 0;
    // The object's DDL as the object library writes it.
    virtual QString GetDDLForObj(const ResolvedObject &object) = 0;
    // DBMS_METADATA's DDL or XML of the object.
    virtual QString Get_DBMS_Metadata(const QString &typeText, const QString &owner, const QString &name, bool xml) = 0;
    virtual void FindUsageObject(const ResolvedObject &object, QsciScintilla *editor) = 0;
    virtual void ShowLinksObjectsFor(const QString &ownerDotName) = 0;
    // Deletes every row without commit; true when it deleted.
    virtual bool DeleteAllRecordsCmd(OracleSession &session, const ResolvedObject &object) = 0;
    // The new name; nullopt when not renamed.
    virtual std::optional<QString> RenameObject(const ResolvedObject &object) = 0;
    virtual void CreateNewSynonymForObject(const ResolvedObject &object) = 0;
    virtual void CopyObject(const ResolvedObject &object, bool withData) = 0;
    virtual void Create_dbms_ErrLog_Table(const ResolvedObject &object) = 0;
    virtual void ShowFrmRecordCount(const ResolvedObject &object) = 0;
    virtual void ShowFrmAnalyzeAdvanced(const ResolvedObject &object) = 0;
    // True when dropped.
    virtual bool DropObject(const ResolvedObject &object, bool purge) = 0;
    // A test block for the routine in a new test window.
    virtual void GlobTestButton(const ResolvedObject &routine) = 0;
};

class NullObjectMenuServices : public ObjectMenuServices
{
public:
    ObjectMenuRules rules(TObjectTypeWj) override { return {}; }
    std::optional<ResolvedObject> GetSynonymObject(const ResolvedObject &) override { return std::nullopt; }
    QString GetDDLForObj(const ResolvedObject &) override { return {}; }
    QString Get_DBMS_Metadata(const QString &, const QString &, const QString &, bool) override { return {}; }
    void FindUsageObject(const ResolvedObject &, QsciScintilla *) override {}
    void ShowLinksObjectsFor(const QString &) override {}
    bool DeleteAllRecordsCmd(OracleSession &, const ResolvedObject &) override { return false; }
    std::optional<QString> RenameObject(const ResolvedObject &) override { return std::nullopt; }
    void CreateNewSynonymForObject(const ResolvedObject &) override {}
    void CopyObject(const ResolvedObject &, bool) override {}
    void Create_dbms_ErrLog_Table(const ResolvedObject &) override {}
    void ShowFrmRecordCount(const ResolvedObject &) override {}
    void ShowFrmAnalyzeAdvanced(const ResolvedObject &) override {}
    bool DropObject(const ResolvedObject &, bool) override { return false; }
    void GlobTestButton(const ResolvedObject &) override {}
};

using ObjectMenuOps = ServiceSlot<ObjectMenuServices, NullObjectMenuServices>;
