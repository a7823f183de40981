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

    // A new SQL window holding the text, not marked as needing saving, executed at once; an empty
    // caption gives the window its default one.
    virtual void NewSQLWindowWithTextAndExecute(const QString &text, const QString &caption) = 0;

    // Opens the stored unit in its program-unit window (or brings forward the one already open);
    // a line other than -1 puts the caret at the start of that 1-based line.
    virtual void OpenScriptEditor(TObjectTypeWj type, const QString &owner, const QString &name,
                                  const QString &procFunc, const QString &dbLink, bool isNew, bool readOnly, int line,
                                  bool fullObject) = 0;

    // Starts the outside two-way compare with the two captions, without waiting: `text1` against
    // `file2` when it is given, else against `text2`. A missing compare program is reported.
    virtual void ShowMergeWindow2(const QString &caption1, const QString &caption2, const QString &text1,
                                  const QString &text2, const QString &file2) = 0;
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
    void NewSQLWindowWithTextAndExecute(const QString &, const QString &) override {}
    void OpenScriptEditor(TObjectTypeWj, const QString &, const QString &, const QString &, const QString &, bool, bool,
                          int, bool) override
    {
    }
    void ShowMergeWindow2(const QString &, const QString &, const QString &, const QString &, const QString &) override
    {
    }
};

using ObjectOps = ServiceSlot<ObjectServices, NullObjectServices>;
