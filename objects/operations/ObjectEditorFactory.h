#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QString>
#include <functional>
#include <memory>

// What the object library asks of an object editor window. The editors register a creator per object
// kind, and the kinds whose editor writes a CREATE register its DDL writer, which needs no window.
class TemplateObjectEditor
{
public:
    virtual ~TemplateObjectEditor() = default;

    QString ObjectOwner;
    QString ObjectName;
    QString ObjectDBLink;
    TObjectTypeWj ft = wjUnknown;
    bool bNewObject = false;
    bool bReanOnly = false;

    // Reads the object from the dictionary; an object that cannot be shown leaves ft at wjUnknown.
    virtual void LoadData(bool AllData) = 0;
    // Takes the object's identity and loads it whole.
    void LoadObject(TObjectTypeWj type, const QString &owner, const QString &name, const QString &dbLink, bool isNew,
                    bool readOnly)
    {
        ObjectOwner = owner;
        ObjectName = name;
        ObjectDBLink = dbLink;
        ft = type;
        bNewObject = isNew;
        bReanOnly = readOnly;
        LoadData(true);
    }
    // Makes a view-only editor read-only.
    virtual void SetReadOnlyProps() = 0;
    // Selects a part of the object after loading: "COLUMN_", "CONSTRAINT_", "INDEX_" or "TABLE_" and a name.
    virtual void LocateOpenObject(const QString &ADopInfo) = 0;
    // Shows an editor made with an owner in the main window.
    virtual void showEditor() = 0;
    // The object a new synonym stands for; only the synonym editor has one.
    virtual void SetTargetObject(const QString & /*owner*/, const QString & /*name*/) {}
};

// Makes an editor: owned ones live in the main window, the others are hidden helpers the caller frees.
using ObjectEditorCreator = std::function<std::unique_ptr<TemplateObjectEditor>(const QString &caption, bool owned)>;

// Registers the editor of an object kind; an empty creator removes it.
void RegisterObjectEditor(TObjectTypeWj kind, ObjectEditorCreator creator);

// Whether an editor of the kind is registered.
bool HasObjectEditor(TObjectTypeWj kind);

// "At now moment we don't have editor for " and the kind in lower case.
QString NoEditorMessage(TObjectTypeWj kind);

// The editor of the kind; a kind without one raises the error of NoEditorMessage.
std::unique_ptr<TemplateObjectEditor> GetObjectEditorFrm(TObjectTypeWj kind, const QString &caption, bool owned);

// An existing object whose DDL is asked for, its names as the dictionary or the user gave them.
struct DdlIdentity
{
    QString owner;
    QString name;
    QString dbLink;
};

struct DdlOptions
{
    bool indexOrganized = false; // a table's CREATE as an index-organized table
};

// Writes an object's DDL as its editor's SQL mode shows the unchanged object; reads on the main session.
using DdlWriter = std::function<QString(const DdlIdentity &identity, const DdlOptions &options)>;

// Registers the DDL writer of an object kind; an empty writer removes it.
void RegisterDdlOf(TObjectTypeWj kind, DdlWriter writer);
bool HasDdlOf(TObjectTypeWj kind);
// The object's DDL; a kind without a writer raises the error of NoEditorMessage.
QString DdlOf(TObjectTypeWj kind, const DdlIdentity &identity, const DdlOptions &options = {});
