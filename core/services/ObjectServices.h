#pragma once

#include "core/objects/ObjectTypeWj.h"
#include "core/objects/TtnData.h"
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

    // Opens the stored unit in its program-unit window (or brings forward the one already open);
    // a line other than -1 puts the caret at the start of that 1-based line.
    virtual void OpenScriptEditor(TObjectTypeWj type, const QString &owner, const QString &name,
                                  const QString &procFunc, const QString &dbLink, bool isNew, bool readOnly, int line,
                                  bool fullObject) = 0;

    // Starts the outside two-way compare with the two captions, without waiting: `text1` against
    // `file2` when it is given, else against `text2`. A missing compare program is reported.
    virtual void ShowMergeWindow2(const QString &caption1, const QString &caption2, const QString &text1,
                                  const QString &text2, const QString &file2) = 0;

    // Shows the three texts of a unit in the outside merge program and waits for it while events go
    // on: the text last loaded as the base, the server's as theirs and the editor's as mine (with
    // twoWindows only base and mine, compared). True with the merged text when the user saved one. A
    // missing merge program is reported and gives false.
    virtual bool ShowMergeWindow(const QString &typeText1, const QString &owner1, const QString &name1,
                                 const QString &typeText2, const QString &owner2, const QString &name2,
                                 const QString &sourceCode, const QString &sourceCodeInDB, const QString &editorText,
                                 bool twoWindows, QString &mergedText) = 0;

    // Opens (or, with isNew, creates) an object in its object editor; dopInfo names a column's or
    // index's table.
    virtual void OpenObjectEditor(TObjectTypeWj type, const QString &owner, const QString &name,
                                  const QString &dbLink, bool isNew, bool readOnly, const QString &dopInfo) = 0;
    // Whether objects of the kind have an editor (File > New > Object Window offers those).
    virtual bool HasObjectEditor(TObjectTypeWj type) const = 0;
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
    void OpenScriptEditor(TObjectTypeWj, const QString &, const QString &, const QString &, const QString &, bool, bool,
                          int, bool) override
    {
    }
    void ShowMergeWindow2(const QString &, const QString &, const QString &, const QString &, const QString &) override
    {
    }
    bool ShowMergeWindow(const QString &, const QString &, const QString &, const QString &, const QString &,
                         const QString &, const QString &, const QString &, const QString &, bool, QString &) override
    {
        return false;
    }
    void OpenObjectEditor(TObjectTypeWj, const QString &, const QString &, const QString &, bool, bool,
                          const QString &) override
    {
    }
    bool HasObjectEditor(TObjectTypeWj) const override { return false; }
};

using ObjectOps = ServiceSlot<ObjectServices, NullObjectServices>;

// What other windows call of the object browser after they changed or opened objects.
class ObjectBrowserServices
{
public:
    virtual ~ObjectBrowserServices() = default;

    // Reloads the loaded folders that list objects of the kind (an item kind such as wjTable).
    virtual void RefreshObjectType(TObjectTypeWj type) = 0;
    // Flips the nodes of the object between valid and invalid; false when the tree shows none.
    virtual bool RefreshObjectState(TObjectTypeWj type, const QString &owner, const QString &name, bool invalid) = 0;
    // Puts the object at the top of the recent objects.
    virtual void AddIntoRecentObjects(TObjectTypeWj type, const QString &owner, const QString &name) = 0;
    // Starts the tree again from its root folders, e.g. after the session changed edition.
    virtual void DrawObjectsTree() = 0;
};

class NullObjectBrowserServices : public ObjectBrowserServices
{
public:
    void RefreshObjectType(TObjectTypeWj) override {}
    bool RefreshObjectState(TObjectTypeWj, const QString &, const QString &, bool) override { return false; }
    void AddIntoRecentObjects(TObjectTypeWj, const QString &, const QString &) override {}
    void DrawObjectsTree() override {}
};

using ObjectBrowser = ServiceSlot<ObjectBrowserServices, NullObjectBrowserServices>;
