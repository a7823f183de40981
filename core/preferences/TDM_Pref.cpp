/*
 * Keeps the settings tables in memory, moves them between their XML files and the program, and
 * equips editors with shared plug-ins. Loading fills a table, completes hot keys and folders from
 * the built-in rows and keeps a snapshot. Saving compares the table with that snapshot and puts
 * only the differences over what the file holds now, so instances running side by side keep each
 * other's changes. Posted edits to folders set a flag that decides whether they are written, and
 * signals announce new hot keys and saved folders. Scripts take a separate path: they are loaded
 * on request and get their IDs here.
 */
#include "core/preferences/TDM_Pref.h"

#include "core/data/TMemTableEhHelper.h"
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/HotKeyCodes.h"
#include "core/preferences/SettingsTableRows.h"
#include "core/services/ParameterHintServices.h"
#include "core/settings/ColorValue.h"
#include "core/settings/PreferenceFiles.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemTable.h"
#include "platform/editor/EditorAutoReplace.h"
#include "platform/editor/EditorMacroRecorder.h"
#include "platform/editor/EditorParameterHint.h"

#include <QFile>

TDM_Pref *DM_Pref = nullptr;

namespace {

// The fields must be defined before the table is opened. An empty order leaves the rows as stored;
// the parent owns the table.
MemTable *newTable(QObject *parent, const QString &name, void (*defineFields)(MemTable &), const QString &order = {})
{
    auto *table = new MemTable(parent);
    table->setObjectName(name);
    defineFields(*table);
    table->open();
    table->setIndexFieldNames(order);
    return table;
}

// Loads the file into the table; a damaged or unreadable file leaves the table as it was and its
// message is kept for the report.
void loadFile(MemTable &table, const QString &fileName, QStringList &problems)
{
    try {
        TMemTableEhHelper::LoadFromXMLFile(table, fileName);
    } catch (const Error &error) {
        problems << error.message();
    }
}

MemTable *newGridDemoTable(QObject *parent)
{
    auto *table = newTable(parent, QStringLiteral("MT_ForGridDemo"), [](MemTable &demo) {
        demo.addField({QStringLiteral("empno"), FieldKind::Integer});
        demo.addField({QStringLiteral("empname"), FieldKind::String, 50});
    });
    table->appendRow({3456, QStringLiteral("Didivo")});
    table->appendRow({8791, QStringLiteral("Virer")});
    // Appending moves the cursor, so it is put back on the first row for the demo grid.
    table->first();
    return table;
}

DataSetModel *newModel(DataSet &table, QObject *parent)
{
    auto *model = new DataSetModel(parent);
    model->setDataSet(&table);
    return model;
}

} // namespace

// Members are initialised in the order the class declares them: MT_ForGridDemo must stay declared
// before DS_ForGridDemo, whose model is built on it. The locations are held by reference and have
// to outlive this object.
TDM_Pref::TDM_Pref(const PreferenceLocations &locations, QObject *parent)
    : QObject(parent)
    , MT_HotKeys(newTable(this, QStringLiteral("MT_HotKeys"), SettingsTableRows::defineHotKeyFields, QStringLiteral("Npp")))
    , MT_Objects(newTable(this, QStringLiteral("MT_Objects"), SettingsTableRows::defineFolderFields, QStringLiteral("Npp")))
    , MT_FilesExtAndPaths(newTable(this, QStringLiteral("MT_FilesExtAndPaths"), SettingsTableRows::defineFileKindFields))
    , MT_Scripts(newTable(this, QStringLiteral("MT_Scripts"), SettingsTableRows::defineScriptFields, QStringLiteral("Npp")))
    , MT_ForGridDemo(newGridDemoTable(this))
    , DS_ForGridDemo(newModel(*MT_ForGridDemo, this))
    , SyntAutoReplace1(new EditorAutoReplace(this))
    , ParamCompletion1(new EditorParameterHint(this))
    , ecMacroRecorder1(new EditorMacroRecorder(this))
    , m_locations(locations)
{
    setObjectName(QStringLiteral("DM_Pref"));
    DM_Pref = this;
    // File kinds are filled at once, so GetExtensionID gives sensible answers even before
    // LoadTables has run.
    SettingsTableRows::setFileKinds(*MT_FilesExtAndPaths, SettingsTables::builtInFileKinds());
    const auto changed = [this](DataSet &) { SetObjectsChanged(); };
    MT_Objects->setHandler(DataSetEvent::AfterPost, changed);
    MT_Objects->setHandler(DataSetEvent::AfterDelete, changed);
    MT_Scripts->setHandler(DataSetEvent::NewRecord, [this](DataSet &table) { MT_ScriptsNewRecord(table); });
    MT_Scripts->setHandler(DataSetEvent::AfterPost, [this](DataSet &table) { MT_ScriptsAfterPost(table); });
    // The lookup's third argument is not needed, as the parameter lists depend only on the editor
    // and the routine name.
    ParamCompletion1->setLookup([this](QsciScintilla &editor, const QString &name, int) {
        return ParamCompletion1GetParams(editor, name);
    });
    // The key map follows each load and save through the same signal that others listen to. Being
    // connected in the constructor, this runs before slots connected later.
    connect(this, &TDM_Pref::hotKeysChanged, this, [this] {
        QList<QKeySequence> keys;
        for (const HotKeyRow &row : SettingsTableRows::hotKeys(*MT_HotKeys))
            keys << HotKeyCodes::keySequence(row.keys);
        SyntKeyMapping1.setReservedKeys(keys);
    });
}

TDM_Pref::~TDM_Pref()
{
    // The global pointer is cleared only while it still refers to this object, so destroying an
    // older instance does not cut off a newer one.
    if (DM_Pref == this)
        DM_Pref = nullptr;
}

QString TDM_Pref::HotKeysFileName() const
{
    // The folder and name are joined without a separator, so settingsDir() has to end with one;
    // the other two file names rely on this too.
    return m_locations.settingsDir() + QStringLiteral("MT_HotKeys.xml");
}

QString TDM_Pref::ObjectsFileName() const
{
    return m_locations.settingsDir() + QStringLiteral("MT_Objects.xml");
}

QString TDM_Pref::FilesExtAndPathsFileName() const
{
    return m_locations.settingsDir() + QStringLiteral("MT_FilesExtAndPaths.xml");
}

// Problems from the three files are collected and shown in one message at the end, so one bad file
// does not stop the others from loading.
void TDM_Pref::LoadTables()
{
    QStringList problems;
    loadHotKeys(problems);
    loadObjects(problems);
    loadFileKinds(problems);
    if (!problems.isEmpty())
        ShowErrorMsg(problems.join(QLatin1Char('\n')) +
                     QStringLiteral("\n\nThe built-in settings are used instead; a copy of each damaged file was kept."));
}

// Every load starts from the built-in state, so that edits which were never saved do not survive a
// reload when there is no file.
void TDM_Pref::loadHotKeys(QStringList &problems)
{
    // An edit still open in the table is dropped first, so that it cannot be posted into the
    // freshly loaded rows.
    TMemTableEhHelper::CancelIfEdit(*MT_HotKeys);
    MT_HotKeys->emptyTable();
    loadFile(*MT_HotKeys, HotKeysFileName(), problems);
    QList<HotKeyRow> rows = SettingsTableRows::hotKeys(*MT_HotKeys);
    SettingsTables::addMissingHotKeys(rows);
    SettingsTableRows::setHotKeys(*MT_HotKeys, rows);
    // The snapshot is the completed list, not the raw file. A hot key added from the built-in rows
    // is thus no user change, and saving has to complete the list again.
    m_hotKeysInFile = rows;
    Q_EMIT hotKeysChanged();
}

void TDM_Pref::loadObjects(QStringList &problems)
{
    TMemTableEhHelper::CancelIfEdit(*MT_Objects);
    MT_Objects->emptyTable();
    loadFile(*MT_Objects, ObjectsFileName(), problems);
    QList<FolderRow> rows = SettingsTableRows::folders(*MT_Objects);
    SettingsTables::mergeBuiltInFolders(rows);
    SettingsTableRows::setFolders(*MT_Objects, rows);
    m_foldersInFile = rows;
    // Cleared last, because filling the table can run the AfterPost handler, which sets the flag.
    m_objectsChanged = false;
}

void TDM_Pref::loadFileKinds(QStringList &problems)
{
    TMemTableEhHelper::CancelIfEdit(*MT_FilesExtAndPaths);
    // The built-in rows go in before the file is read, so a failed load leaves them in place.
    // Unlike the other two tables, nothing is added after a successful load: a kind absent from
    // the file stays absent.
    SettingsTableRows::setFileKinds(*MT_FilesExtAndPaths, SettingsTables::builtInFileKinds());
    loadFile(*MT_FilesExtAndPaths, FilesExtAndPathsFileName(), problems);
    // Read back from the table, since either the file's rows or the built-in ones may be there
    // now.
    m_fileKindsInFile = SettingsTableRows::fileKinds(*MT_FilesExtAndPaths);
}

// Reads the file into a scratch table with the same fields, leaving the live table and its unsaved
// edits alone. With the snapshot as fallback, the merge in SaveTables results in just this
// instance's own rows.
template<class Row>
QList<Row> TDM_Pref::rowsInFileNow(const MemTable &table, const QString &fileName, QList<Row> (*rowsOf)(const DataSet &),
                                   const QList<Row> &fallback) const
{
    if (!QFile::exists(fileName))
        return fallback;
    MemTable now;
    for (const FieldDef &def : table.fieldDefs())
        now.addField(def);
    now.open();
    try {
        TMemTableEhHelper::LoadFromXMLFile(now, fileName);
    } catch (const std::exception &) {
        return fallback;
    }
    return rowsOf(now);
}

// Each table goes through the same steps: merge, fill the table, write the file, renew the
// snapshot. The snapshot comes last so that, when writing throws, the edits still count as changes
// at the next attempt. A failure also skips the tables after it and the signals. If this instance
// changed hot key 14 and another one wrote a new 16, both survive; if both changed 14, this
// instance wins.
void TDM_Pref::SaveTables()
{
    QList<HotKeyRow> hotKeys = SettingsTables::changedOverFile(
        SettingsTableRows::hotKeys(*MT_HotKeys), m_hotKeysInFile,
        rowsInFileNow(*MT_HotKeys, HotKeysFileName(), &SettingsTableRows::hotKeys, m_hotKeysInFile));
    // Built-in rows that were added on loading equal the snapshot and are skipped by the merge, so
    // they may be missing from the file's rows and are put back here.
    SettingsTables::addMissingHotKeys(hotKeys);
    SettingsTableRows::setHotKeys(*MT_HotKeys, hotKeys);
    TMemTableEhHelper::SaveToXMLFile(*MT_HotKeys, HotKeysFileName());
    m_hotKeysInFile = hotKeys;

    const QList<FileKindRow> fileKinds = SettingsTables::changedOverFile(
        SettingsTableRows::fileKinds(*MT_FilesExtAndPaths), m_fileKindsInFile,
        rowsInFileNow(*MT_FilesExtAndPaths, FilesExtAndPathsFileName(), &SettingsTableRows::fileKinds, m_fileKindsInFile));
    SettingsTableRows::setFileKinds(*MT_FilesExtAndPaths, fileKinds);
    TMemTableEhHelper::SaveToXMLFile(*MT_FilesExtAndPaths, FilesExtAndPathsFileName());
    m_fileKindsInFile = fileKinds;
    // Sent before the folder check, so listeners hear of the hot keys even when no folder has
    // changed.
    Q_EMIT hotKeysChanged();
    if (!m_objectsChanged)
        return;
    QList<FolderRow> folders = SettingsTables::changedOverFile(
        SettingsTableRows::folders(*MT_Objects), m_foldersInFile,
        rowsInFileNow(*MT_Objects, ObjectsFileName(), &SettingsTableRows::folders, m_foldersInFile));
    // Completed again for the same reason as the hot keys.
    SettingsTables::mergeBuiltInFolders(folders);
    SettingsTableRows::setFolders(*MT_Objects, folders);
    TMemTableEhHelper::SaveToXMLFile(*MT_Objects, ObjectsFileName());
    m_foldersInFile = folders;
    // Must follow setFolders, whose posts can set the flag again. The signal comes after it, so
    // listeners find the folders written and ObjectsChanged() false.
    m_objectsChanged = false;
    Q_EMIT objectsSaved();
}

int TDM_Pref::GetExtensionID(const QString &fileName) const
{
    // Works on the table itself, so posted edits count before they are saved.
    return SettingsTables::GetExtensionID(SettingsTableRows::fileKinds(*MT_FilesExtAndPaths), fileName);
}

QString TDM_Pref::DefaultPath(int kindId) const
{
    for (const FileKindRow &kind : SettingsTableRows::fileKinds(*MT_FilesExtAndPaths))
        if (kind.id == kindId)
            return kind.path;
    return {};
}

QKeySequence TDM_Pref::HotKey(int id) const
{
    for (const HotKeyRow &row : SettingsTableRows::hotKeys(*MT_HotKeys))
        if (row.id == id)
            return HotKeyCodes::keySequence(row.keys);
    return {};
}

// Errors are not caught here, unlike in LoadTables: the caller has to handle a file that cannot be
// read. The IDs are completed in a row list and the table is then refilled from it.
void TDM_Pref::LoadScripts(const QString &fileName)
{
    TMemTableEhHelper::LoadFromXMLFile(*MT_Scripts, fileName);
    QList<ScriptRow> rows = SettingsTableRows::scripts(*MT_Scripts);
    SettingsTables::assignScriptIds(rows);
    SettingsTableRows::setScripts(*MT_Scripts, rows);
}

// Takes the defaults from a fresh ScriptRow, so they are kept in one place. The ID is left out on
// purpose: MT_ScriptsAfterPost assigns it.
void TDM_Pref::MT_ScriptsNewRecord(DataSet &table)
{
    const ScriptRow defaults;
    table.fieldByName(QStringLiteral("Name")).setValue(defaults.name);
    table.fieldByName(QStringLiteral("Npp")).setValue(defaults.npp);
    table.fieldByName(QStringLiteral("Visible")).setValue(defaults.visible);
    table.fieldByName(QStringLiteral("Script")).setValue(defaults.script);
}

void TDM_Pref::MT_ScriptsAfterPost(DataSet &table)
{
    Field &id = table.fieldByName(QStringLiteral("ID"));
    // This also ends the recursion: posting the new ID below can bring the handler back here, and
    // by then the ID is set.
    if (!id.isNull())
        return;
    ControlsDisabled quiet(table);
    // The number is worked out before the row is put into edit mode; with IDs 2 and 7 in the table
    // it is 8.
    const int next = SettingsTables::nextScriptId(SettingsTableRows::scripts(table));
    table.edit();
    id.setValue(next);
    table.post();
}

// The plug-ins are shared by the editors attached to them, so one call serves them all. It can be
// repeated whenever the preferences change.
void TDM_Pref::LoadEditorPlugInPreferences(const SettingsStore &settings)
{
    // One entry per line of the setting; blank lines are passed on as entries too.
    SyntAutoReplace1->list().setItems(settings.text(QStringLiteral("MUIEditorAutoReplace")).split(QLatin1Char('\n')));
    SyntAutoReplace1->setEnabled(settings.boolean(QStringLiteral("CBUIEditorAutoReplaceEnabled")));
    SyntAutoReplace1->list().setIgnoreCase(settings.boolean(QStringLiteral("CBUIEditorAutoReplaceIgnoreCase")));
    SyntAutoReplace1->list().setMaintainCase(settings.boolean(QStringLiteral("CBUIEditorAutoReplaceMaintainCase")));
    ParamCompletion1->setAutomaticallyActivated(settings.boolean(QStringLiteral("CBParametersCompletionAutomaticallyActivated")));
    ParamCompletion1->setDelay(settings.integer(QStringLiteral("SEParametersCompletionDelay")));
    ParamCompletion1->setBackground(settings.color(QStringLiteral("PanelParametersCompletionColor")));
    const QString hintFont = QStringLiteral("ParametersCompletionFont");
    ParamCompletion1->setFont(settings.font(hintFont));
    // A QFont holds no colour, so the text colour is taken separately from the same stored font
    // setting.
    ParamCompletion1->setTextColor(ColorValue::toQColor(settings.fontSetting(hintFont).color));
    ParamCompletion1->setShadow(settings.boolean(QStringLiteral("CBParametersCompletionShadow")));
}

void TDM_Pref::AttachEditor(QsciScintilla &editor)
{
    SyntKeyMapping1.apply(editor);
    SyntAutoReplace1->attach(editor);
    ParamCompletion1->attach(editor);
}

// Sources are asked from the nearest to the widest, and each later one only while nothing has been
// found. "pkg.proc" has two parts and goes straight to the stored routines; a name of four parts
// asks no source and returns an empty list.
QStringList TDM_Pref::ParamCompletion1GetParams(QsciScintilla &editor, const QString &FuncName) const
{
    QStringList parts = FuncName.split(QLatin1Char('.'));
    for (QString &part : parts)
        part = DeleteKavichki(AnsiUpperCaseForObjNameIgnoreCase(part.trimmed()));
    QStringList functions;
    ParameterHintSources &sources = ParameterHints::get();
    if (parts.size() == 1) {
        sources.CheckInOracleFunctions(parts.front(), functions);
        if (functions.isEmpty())
            sources.CheckInCurrentFunc(editor, parts.front(), functions);
    }
    if (functions.isEmpty() && parts.size() <= 3)
        sources.CheckInFuncProcAndPackages(editor, parts, functions);
    return functions;
}
