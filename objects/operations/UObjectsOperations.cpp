/*
 * Routes requests on database objects to the window that serves them: an object editor, a
 * program-unit window, an SQL window or an outside compare program. Opening first looks through
 * the main window's task windows for one already showing the object, and creates a new one only
 * when there is none. Program units travel as a filled ProgramUnitRequest, while object editors
 * are loaded here and handed over once shown. Most reads go to the dictionary on the main session,
 * so the work runs against the connection held by DM.
 */
#include "objects/operations/UObjectsOperations.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/process/Processes.h"
#include "core/services/ProgramUnitServices.h"
#include "core/services/SqlWindowServices.h"
#include "core/settings/SettingsStore.h"
#include "objects/operations/DictionaryRows.h"
#include "objects/operations/FuncVariants.h"
#include "objects/operations/ObjectEditorFactory.h"
#include "objects/operations/ObjectEditorKinds.h"
#include "objects/operations/ObjectOpening.h"
#include "shell/connections/WaitCursor.h"
#include "shell/datamodules/QueryParams.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mainwindow/TaskWindow.h"
#include "shell/mdichild/TFrmMDIChild.h"
#include "shell/mdichild/ScriptFiles.h"
#include "shell/mdichild/SessionBusy.h"
#include "shell/mdichild/TextTargets.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

namespace {

// Where the arguments of a table function start in a query's text, and in a test block's call.
constexpr int kQueryCallColumn = 22;
constexpr int kTestCallColumn = 2;

// All four parts must match exactly, case included; FindSameObjectWindow is less strict with
// object editors, whose names it normalizes first.
bool sameUnit(const ProgramUnitIdentity &unit, const QString &owner, const QString &name, const QString &dbLink,
              TObjectTypeWj type)
{
    return unit.FObjectType == type && unit.FObjectOwner == owner && unit.FObjectName == name
           && unit.FObjectDBLink == dbLink;
}

// The link is part of the statement's text (&DBLink), not a bound value like :o, so it travels as
// a MacroValue. Without a link an invalid QVariant is passed.
QVariant dbLinkMacro(const QString &dbLink)
{
    return dbLink.isEmpty() ? QVariant() : QVariant::fromValue(MacroValue::dbLink(dbLink));
}

// The table's column names as a query lists them; none when they cannot be read.
QStringList queryColumns(const QString &owner, const QString &name, const QString &dbLink)
{
    QStringList columns;
    try {
        const DictionaryRows rows = ReadDictionaryRows(
            QStringLiteral("select column_name from sys.all_tab_columns&DBLink where owner=:o and table_name=:n "
                           "order by column_id"),
            {QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("DBLink")}, {owner, name, dbLinkMacro(dbLink)});
        for (const QVariantList &row : rows.rows)
            columns.append(AnsiLowerCaseForObjName(row.value(0).toString()));
    } catch (const std::exception &) {
        // The query then lists every column with "*".
    }
    return columns;
}

// Opens the unit in the window already showing it for the requested kind, else in a new one.
void openProgramUnit(ProgramUnitRequest request)
{
    // The reference points into request itself, so it stays good while the window field is filled
    // in. The cast gives nullptr both when no window is found and when the one found is not a
    // program-unit window; the request then names no window to reuse.
    const ProgramUnitIdentity &unit = request.identity;
    request.window = dynamic_cast<ProgramUnitWindow *>(
        FindSameObjectWindow(unit.FObjectOwner, unit.FObjectName, unit.FObjectDBLink, request.requestedType));
    if (!ProgramUnits::get().OpenProgramUnit(request))
        throw Error(NoEditorMessage(request.identity.FObjectType)); // a member opens its package
}

// The outside compare programs tried in turn; the first ones also merge three texts.
const QStringList &comparePrograms()
{
    static const QStringList programs = {QStringLiteral("meld"), QStringLiteral("kdiff3"), QStringLiteral("kompare")};
    return programs;
}
// This counts from the front of comparePrograms(): mid(0, 2) gives meld and kdiff3. Changing the
// order of that list, or adding a program before its end, means checking this number too.
constexpr qsizetype kMergePrograms = 2;

// The first of the programs found on the path; empty when none is.
QString firstProgramOnPath(const QStringList &programs)
{
    // List order is preference order: with both kdiff3 and kompare installed but no meld, kdiff3
    // is taken. The result is the full path, not the bare name.
    for (const QString &candidate : programs) {
        if (const QString program = QStandardPaths::findExecutable(candidate); !program.isEmpty())
            return program;
    }
    return {};
}

// firstProgramOnPath returns a full path, so only its last part is compared: /usr/bin/meld gives
// meld.
bool isMeld(const QString &program)
{
    return QFileInfo(program).fileName() == u"meld";
}

// The merge program's arguments: the panes with their titles, and the file the merge is saved to.
QStringList mergeArguments(const QString &program, const QStringList &files, const QStringList &titles,
                           const QString &merged)
{
    // Two command-line dialects are built here: meld repeats --label and saves with --output, the
    // other one numbers its titles and saves with -o. An empty merged name leaves the save option
    // out, which makes the call a plain comparison.
    QStringList arguments;
    if (isMeld(program)) {
        // Labels go out in the order of titles, while three files are reordered below: base,
        // theirs, mine becomes theirs, base, mine. The labels still fit because ShowMergeWindow
        // gives the first two files the same title; different titles there would have to be
        // swapped along with the files.
        for (const QString &title : titles)
            arguments << QStringLiteral("--label") << title;
        // Meld keeps the base in the middle pane, which it saves as the merge.
        arguments << (files.size() == 3 ? QStringList{files.at(1), files.at(0), files.at(2)} : files);
        if (!merged.isEmpty())
            arguments << QStringLiteral("--output") << merged;
        return arguments;
    }
    // Titles count from 1: three titles become --L1, --L2 and --L3, in the same order as the files
    // that follow.
    for (qsizetype i = 0; i < titles.size(); ++i)
        arguments << QStringLiteral("--L%1").arg(i + 1) << titles.at(i);
    arguments << files;
    if (!merged.isEmpty())
        arguments << QStringLiteral("-o") << merged;
    return arguments;
}

} // namespace

// Checks the connection, lets TablePartTarget settle which object is really to be opened, then
// picks the window by editor type. The return value tells whether the kind has an editor at all;
// only then is the object added to the recent ones.
bool TObjectsOperations::GlobOpenObjectEditor(TObjectTypeWj type, const QString &owner, const QString &name,
                                              const QString &procFunc, const QString &dbLink, bool readOnly)
{
    if (!DM || !DM->OraSessionMain.isConnected()) {
        ShowErrorMsg(QStringLiteral("You haven't connected to database"));
        return false;
    }
    // From here on type, owner and name come from target, which may differ from the arguments. Its
    // locator goes to OpenObjectEditor as dopInfo, where it is used for tables alone.
    const OpenTarget target = TablePartTarget(type, owner, name, procFunc);
    switch (GetObjectEditorType(target.type)) {
    case 1: OpenObjectEditor(target.type, target.owner, target.name, dbLink, false, readOnly, target.locator); break;
    // The -1 stands for no particular line, and the last false asks for the requested part rather
    // than the full object.
    case 2: OpenScriptEditor(target.type, target.owner, target.name, procFunc, dbLink, false, readOnly, -1, false); break;
    default: return false;
    }
    ObjectBrowser::get().AddIntoRecentObjects(target.type, target.owner, target.name);
    return true;
}

// Builds a select for the object and runs it in a new SQL window at once. Kinds that cannot be
// queried return false before anything is read or opened.
bool TObjectsOperations::QueryObject(TObjectTypeWj type, const QString &owner, const QString &name, bool readOnly,
                                     const QString &procFunc, const QString &dbLink)
{
    if (!IsQueryableKind(type))
        return false;
    const SettingsStore &settings = Preferences();
    const bool tableFunction = type == wjFunction || type == wjPackageProcFuncResultTable;
    QString source = GetFullVariantObjName(owner, name);
    // A table function cannot be selected from by name: its call, with the arguments from
    // GetFuncParams, is wrapped in table(...) and takes the place of the object name.
    if (tableFunction) {
        const RoutineCall call = GetFuncParams(type, owner, name, procFunc, kQueryCallColumn);
        source = QStringLiteral("table(") + call.procName + call.arguments + u')';
    }
    // The dictionary is read for column names only when the setting asks for them and the source
    // is not a table function. Otherwise the list stays empty, as it does when the read fails.
    const QStringList columns = settings.boolean(QStringLiteral("CBQueryDataGenScrWithColNames")) && !tableFunction
                                    ? queryColumns(owner, name, dbLink)
                                    : QStringList();
    // The second argument is true only for a table opened for writing; views, functions and
    // read-only tables pass false.
    const QString text = QueryObjectText(columns, type == wjTable && !readOnly,
                                         settings.boolean(QStringLiteral("CBQueryDataAddAliasForObject")), source, dbLink);
    SqlWindows::get().NewSQLWindowWithTextAndExecute(text, {});
    ObjectBrowser::get().AddIntoRecentObjects(type, owner, name);
    return true;
}

void TObjectsOperations::OpenScriptEditor(TObjectTypeWj type, const QString &owner, const QString &name,
                                          const QString &procFunc, const QString &dbLink, bool isNew, bool readOnly,
                                          int line, bool fullObject)
{
    // A package member has no window of its own, so its window kind becomes wjPackage. The kind
    // asked for is kept in requestedType and the member's name in member, so the window can still
    // tell what was wanted.
    TObjectTypeWj windowType = type == wjPackageProcFunc || type == wjPackageProcFuncResultTable ? wjPackage : type;
    // This mapping comes after members have been turned into packages, so it works on the window's
    // kind and not on the member's.
    if (fullObject)
        windowType = GetWjObjectCommon(windowType, true);
    ProgramUnitRequest request;
    request.identity = {windowType, GetObjectTypeAsTextUpper(windowType), owner, name, dbLink, isNew, readOnly};
    request.caption = ProgramUnitCaption(type, owner, name, dbLink, isNew, readOnly);
    request.requestedType = type;
    request.member = procFunc;
    request.line = line;
    request.fullObject = fullObject;
    openProgramUnit(request);
}

// Compares two texts side by side and returns without waiting for the program. A given file2 is
// used as the second side in place of text2, and is passed under its own path.
void TObjectsOperations::ShowMergeWindow2(const QString &caption1, const QString &caption2, const QString &text1,
                                          const QString &text2, const QString &file2)
{
    const QString program = firstProgramOnPath(comparePrograms());
    if (program.isEmpty()) {
        ShowErrorMsg(QStringLiteral("No file compare program found: install one of ")
                     + comparePrograms().join(QStringLiteral(", ")));
        return;
    }
    // The temporary files are not removed here: the detached program outlives this call and may
    // still have to read them.
    const QString first = WriteTempTextFile(text1);
    const QString second = file2.isEmpty() ? WriteTempTextFile(text2) : file2;
    // Titles are passed to meld alone; the other programs get just the two file names.
    const QStringList arguments = isMeld(program) ? mergeArguments(program, {first, second}, {caption1, caption2}, {})
                                                  : QStringList{first, second};
    if (!QProcess::startDetached(program, arguments))
        ShowErrorMsg(QStringLiteral("File ") + program + QStringLiteral(" not found"));
}

// Runs an outside merge of the base text, the text in the database and the editor's text. It
// returns true, with mergedText filled, only when the program has saved a result. With twoWindows
// it just compares the base with the editor's text, so the return is false even after a normal
// run.
bool TObjectsOperations::ShowMergeWindow(const QString &typeText1, const QString &owner1, const QString &name1,
                                         const QString &typeText2, const QString &owner2, const QString &name2,
                                         const QString &sourceCode, const QString &sourceCodeInDB,
                                         const QString &editorText, bool twoWindows, QString &mergedText)
{
    const QString program = firstProgramOnPath(comparePrograms().mid(0, kMergePrograms));
    if (program.isEmpty()) {
        ShowErrorMsg(QStringLiteral("No merge program found: install one of ")
                     + comparePrograms().mid(0, kMergePrograms).join(QStringLiteral(", "))
                     + QStringLiteral(". The unit is compiled as the editor shows it."));
        return false;
    }
    const QString title1 = typeText1.toLower() + u' ' + GetFullVariantObjName(owner1, name1);
    const QString title2 = typeText2.toLower() + u' ' + GetFullVariantObjName(owner2, name2);
    const QString base = WriteTempTextFile(sourceCode);
    const QString theirs = WriteTempTextFile(sourceCodeInDB);
    const QString mine = WriteTempTextFile(editorText);
    // The name stays empty for a plain comparison. In a merge the file's presence after the run is
    // the sign that the user saved, so nothing here may create it beforehand.
    const QString merged = twoWindows ? QString() : NewTempFileName();
    // The guard captures by reference, so it has to come after the four names it uses. It then
    // runs on each return below, and after LoadScriptFile has read the merge. An empty merged name
    // simply fails to be removed.
    const auto removeFiles = qScopeGuard([&] {
        for (const QString &file : {base, theirs, mine, merged})
            QFile::remove(file); // a failure is of no consequence
    });
    const QStringList arguments = twoWindows ? mergeArguments(program, {base, mine}, {title1, title2}, {})
                                             : mergeArguments(program, {base, theirs, mine}, {title1, title1, title2}, merged);
    // The result is read and the files are removed once this returns, so the call has to last
    // until the program is closed; a detached start as in ShowMergeWindow2 would not do.
    if (RunCMD(program, arguments) != 0) {
        ShowErrorMsg(QStringLiteral("File ") + program + QStringLiteral(" could not be started"));
        return false;
    }
    // Closing the program without saving ends here: mergedText is left as it was.
    if (merged.isEmpty() || !QFileInfo::exists(merged))
        return false;
    mergedText = LoadScriptFile(merged).text;
    return true;
}

namespace {

// Creates and fills an editor without showing it. Until the caller releases the pointer the editor
// belongs to it, so an exception from LoadObject destroys the half-loaded editor. DM must exist,
// as it is used without a test.
std::unique_ptr<TemplateObjectEditor> LoadedObjectEditor(TObjectTypeWj type, const QString &owner, const QString &name,
                                                         const QString &dbLink, bool isNew, bool readOnly)
{
    // An editor loads on the GUI thread, its lists on the main session: behind a run there it
    // answers at once.
    AbortWhenSessionBusy(&DM->OraSessionMain);
    std::unique_ptr<TemplateObjectEditor> editor
        = GetObjectEditorFrm(type, ObjectEditorCaption(type, owner, name, dbLink, isNew, readOnly), true);
    editor->LoadObject(type, owner, name, dbLink, isNew, readOnly);
    return editor;
}

} // namespace

// Brings forward the editor already open for the object, or loads, prepares and shows a new one.
// The isNew and readOnly arguments matter only for a new editor; one that is found keeps its
// state.
void TObjectsOperations::OpenObjectEditor(TObjectTypeWj type, const QString &owner, const QString &name,
                                          const QString &dbLink, bool isNew, bool readOnly, const QString &dopInfo)
{
    auto *editor = dynamic_cast<TemplateObjectEditor *>(FindSameObjectWindow(owner, name, dbLink, type));
    if (!editor) {
        std::unique_ptr<TemplateObjectEditor> made = LoadedObjectEditor(type, owner, name, dbLink, isNew, readOnly);
        // An editor still of unknown kind after loading has nothing to show; returning here
        // destroys it through the unique_ptr.
        if (made->ft == wjUnknown)
            return;
        made->SetReadOnlyProps();
        made->showEditor();
        // The main window owns a shown editor.
        editor = made.release();
    }
    // Applies to found and new editors alike, so asking for another part of a table already open
    // moves to that part.
    if (type == wjTable && !dopInfo.isEmpty())
        editor->LocateOpenObject(dopInfo);
}

bool TObjectsOperations::HasObjectEditor(TObjectTypeWj type) const
{
    // The :: is needed: without it the name would find this method itself and recurse without end.
    return ::HasObjectEditor(type);
}

QWidget *FindSameObjectWindow(const QString &AObjectOwner, const QString &AObjectName, const QString &AObjectDBLink,
                              TObjectTypeWj Aft)
{
    // An object without a name, such as a trigger not yet saved, matches no window, so a new
    // window is opened for it.
    if (AObjectName.isEmpty() || !FrmMain)
        return nullptr;
    // The first match wins. The two window classes are told apart by cast, and a window of neither
    // class is passed over.
    for (TaskWindow *window : FrmMain->taskWindows()) {
        QWidget *widget = window->taskWidget();
        bool same = false;
        if (const auto *editor = dynamic_cast<const TemplateObjectEditor *>(widget)) {
            // The browser gives stored names, an editor keeps written ones ("my seq" against "\"my seq\"").
            same = editor->ft == Aft && AnsiUpperCaseForObjName(editor->ObjectOwner) == AnsiUpperCaseForObjName(AObjectOwner)
                   && AnsiUpperCaseForObjName(editor->ObjectName) == AnsiUpperCaseForObjName(AObjectName)
                   && editor->ObjectDBLink == AObjectDBLink;
        } else if (const auto *unit = dynamic_cast<const ProgramUnitWindow *>(widget)) {
            same = sameUnit(unit->unitIdentity(), AObjectOwner, AObjectName, AObjectDBLink, Aft);
        }
        if (same) {
            // The lookup has a visible effect: whoever merely asks whether the object is open also
            // brings its window to the front.
            FrmMain->bringForward(*window);
            return widget;
        }
    }
    return nullptr;
}

void CreateNewSynonymForObject(const QString &AOwner, const QString &AName)
{
    // The synonym starts with no owner, name or link, as a new object that can be edited.
    std::unique_ptr<TemplateObjectEditor> editor = LoadedObjectEditor(wjSynonym, {}, {}, {}, true, false);
    editor->showEditor();
    // Ownership passes to the main window once the editor is shown, so the plain pointer is used
    // from here on. The target is set last, on the loaded and visible editor.
    TemplateObjectEditor *shown = editor.release();
    shown->SetTargetObject(AOwner, AName);
}

void OpenCreateTriggerWnd(const QString &AOwner, const QString &ATableName)
{
    ProgramUnitRequest request;
    // No object name is filled in, so FindSameObjectWindow finds nothing and each call gives a new
    // window, even for the same table.
    request.identity.FObjectType = wjTrigger;
    request.identity.FObjectTypeStr = QStringLiteral("TRIGGER");
    request.identity.bNewObject = true;
    request.requestedType = wjTrigger;
    // The trigger is placed under the table's owner, with NEW_TRIGGER as a name for the user to
    // replace. The lines are only text in the window; nothing is run here.
    request.appendLines = {QStringLiteral("CREATE OR REPLACE TRIGGER ")
                               + GetFullVariantObjName(AOwner, QStringLiteral("NEW_TRIGGER")),
                           QStringLiteral("  before insert or update or delete"),
                           QStringLiteral("  on ") + GetFullVariantObjName(AOwner, ATableName),
                           QStringLiteral("  for each row"),
                           QStringLiteral("begin"),
                           QStringLiteral("  "),
                           QStringLiteral("end;")};
    openProgramUnit(request);
}

bool GetSynonymObject(QString &AOwner, QString &AName, TObjectTypeWj &ft)
{
    try {
        // The owner and name are handed to the query before being overwritten below, so the same
        // variables can serve as input and output. Only the first row found is used.
        const DictionaryRows rows = ReadDictionaryRows(DM->TS.GetText(QStringLiteral("All_synonyms_and_type")),
                                                       {QStringLiteral("o"), QStringLiteral("t")}, {AOwner, AName});
        if (rows.isEmpty())
            return false;
        AOwner = rows.text(0, QStringLiteral("OWNER"));
        AName = rows.text(0, QStringLiteral("OBJECT_NAME"));
        ft = GetObjectTypeFromText(rows.text(0, QStringLiteral("OBJECT_TYPE")));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void GlobTestButton(TObjectTypeWj AObjectType, const QString &AObjectOwner, const QString &AObjectName,
                    const QString &AObjectProcFunc)
{
    RoutineCall call;
    {
        // The wait cursor covers just the reading of the parameters; the block ends before any
        // window opens.
        const WaitCursor wait;
        call = GetFuncParams(AObjectType, AObjectOwner, AObjectName, AObjectProcFunc, kTestCallColumn);
    }
    const QString block = TestBlockText(call);
    // The test window gets the block together with the parameter rows, the SQL window only the
    // text. The debug check is skipped on that second path.
    if (!ProgramUnits::get().OpenTestWindow(block, call.rows.columns, call.rows.rows)) {
        SqlWindows::get().NewSQLWindowWithText(block, {});
        return;
    }
    if (Preferences().boolean(QStringLiteral("CBCheckForDebugInformationInTheTestProcedure"))) {
        // The new test window is the active one: its status bar says what the wait is for.
        const QPointer<TFrmMDIChild> window = dynamic_cast<TFrmMDIChild *>(FrmMain ? FrmMain->activeTaskWindow() : nullptr);
        const auto showStatus = [&window](const QString &text) {
            if (!window)
                return;
            window->SetStatusBarStatus(text);
            // Painted now: the check holds the GUI thread until it ends.
            window->repaint();
        };
        showStatus(QStringLiteral("Checking debug information in the test procedure..."));
        // Clears the status however the check ends, an exception included.
        const auto cleared = qScopeGuard([&showStatus] { showStatus(QString()); });
        const WaitCursor wait;
        CheckDebugInformationInProc(AObjectType, AObjectOwner, AObjectName);
    }
}

void CheckDebugInformationInProc(TObjectTypeWj AObjectType, const QString &AObjectOwner, const QString &AObjectName)
{
    if (!DM || !DM->OraSessionMain.isConnected() || !DM_SPR)
        return;
    // Members, package headers and package bodies are all checked as the whole package, since
    // debug information belongs to a compiled unit and not to one routine in it.
    const TObjectTypeWj unitType = AObjectType == wjPackageProcFunc || AObjectType == wjPackageProcFuncResultTable
                                           || AObjectType == wjPackage_Header || AObjectType == wjPackage_Body
                                       ? wjPackage
                                       : AObjectType;
    const QString type = GetObjectTypeAsTextUpper(unitType);
    // Both the unit's type and its counterpart's are passed, so that two parts of one unit can be
    // looked up in a single query.
    const DictionaryRows units = ReadDictionaryRows(
        DM_SPR->QTestDependency.sql(), {QStringLiteral("t"), QStringLiteral("t2"), QStringLiteral("o"), QStringLiteral("n")},
        {type, CounterpartTypeText(type), AObjectOwner, AObjectName});
    // No rows means there is nothing to recompile, so the user is not asked.
    if (units.isEmpty())
        return;
    QString question = QStringLiteral("The following program units doesn't contain debug information.\r\n"
                                      "Recompile with debug information?\r\n");
    for (qsizetype row = 0; row < units.rows.size(); ++row) {
        question += QStringLiteral("\r\n") + units.text(row, QStringLiteral("OBJECT_TYPE")).toLower() + u' '
                    + AnsiUpperCaseForObjOwnName(units.text(row, QStringLiteral("OWNER")),
                                                 units.text(row, QStringLiteral("OBJECT_NAME")));
    }
    if (!UserQ(question))
        return;
    // Started only after the answer, so the question itself is not shown under this wait cursor.
    // The statements then run one after another.
    const WaitCursor wait;
    for (const QString &statement : DebugRecompileStatements(units))
        ExecuteSQLCommandDM_Safe(statement);
}
