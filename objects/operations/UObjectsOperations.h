#pragma once

#include "core/services/ObjectServices.h"

class QWidget;

// The object library: opening, viewing and querying database objects for every window that shows
// them. Installed in ObjectOps at start-up.
class TObjectsOperations : public ObjectServices
{
public:
    bool GlobOpenObjectEditor(TObjectTypeWj type, const QString &owner, const QString &name, const QString &procFunc,
                              const QString &dbLink, bool readOnly) override;
    bool QueryObject(TObjectTypeWj type, const QString &owner, const QString &name, bool readOnly,
                     const QString &procFunc, const QString &dbLink) override;
    void OpenScriptEditor(TObjectTypeWj type, const QString &owner, const QString &name, const QString &procFunc,
                          const QString &dbLink, bool isNew, bool readOnly, int line, bool fullObject) override;
    void ShowMergeWindow2(const QString &caption1, const QString &caption2, const QString &text1,
                          const QString &text2, const QString &file2) override;
    bool ShowMergeWindow(const QString &typeText1, const QString &owner1, const QString &name1, const QString &typeText2,
                         const QString &owner2, const QString &name2, const QString &sourceCode,
                         const QString &sourceCodeInDB, const QString &editorText, bool twoWindows,
                         QString &mergedText) override;
    void OpenObjectEditor(TObjectTypeWj type, const QString &owner, const QString &name, const QString &dbLink,
                          bool isNew, bool readOnly, const QString &dopInfo) override;
    bool HasObjectEditor(TObjectTypeWj type) const override;
};

// The open editor or program-unit window of the object, brought forward; nullptr when none (or no name).
QWidget *FindSameObjectWindow(const QString &AObjectOwner, const QString &AObjectName, const QString &AObjectDBLink,
                              TObjectTypeWj Aft);

// A new synonym editor with the object as the synonym's target.
void CreateNewSynonymForObject(const QString &AOwner, const QString &AName);

// A new program-unit window holding a row trigger template for the table.
void OpenCreateTriggerWnd(const QString &AOwner, const QString &ATableName);

// Resolves the synonym AOwner.AName to its target's owner, name and kind; false (arguments unchanged)
// when it cannot be found. Errors count as not found.
bool GetSynonymObject(QString &AOwner, QString &AName, TObjectTypeWj &ft);

// A test block calling the routine (a member of a package when procFunc is given) in a new test window; an
// SQL window takes it while there are no test windows.
void GlobTestButton(TObjectTypeWj AObjectType, const QString &AObjectOwner, const QString &AObjectName,
                    const QString &AObjectProcFunc);

// Offers to recompile with debug information the program units the routine depends on (and the routine
// itself) that lack it.
void CheckDebugInformationInProc(TObjectTypeWj AObjectType, const QString &AObjectOwner, const QString &AObjectName);
