#pragma once

#include "core/objects/ObjectTypeWj.h"
#include "core/services/ServiceSlot.h"

#include <QString>

// What the shell and the SQL windows call of the object browser and the object operations.
class ObjectServices
{
public:
    virtual ~ObjectServices() = default;

    // Opens the object in its editor or program window; false when the kind has no editor.
    virtual bool GlobOpenObjectEditor(TObjectTypeWj type, const QString &owner, const QString &name,
                                      const QString &procFunc, const QString &dbLink, bool readOnly) = 0;

    // Opens an SQL window querying the object's rows; false for kinds that have none.
    virtual bool QueryObject(TObjectTypeWj type, const QString &owner, const QString &name, bool readOnly,
                             const QString &procFunc, const QString &dbLink) = 0;

    // A command window on the file, run at once.
    virtual void NewCmdWindowWithFileAndExecute(const QString &fileName) = 0;
};

class NullObjectServices : public ObjectServices
{
public:
    bool GlobOpenObjectEditor(TObjectTypeWj, const QString &, const QString &, const QString &, const QString &,
                              bool) override
    {
        return false;
    }
    bool QueryObject(TObjectTypeWj, const QString &, const QString &, bool, const QString &, const QString &) override
    {
        return false;
    }
    void NewCmdWindowWithFileAndExecute(const QString &) override {}
};

using ObjectOps = ServiceSlot<ObjectServices, NullObjectServices>;
