#pragma once

#include "core/preferences/SettingsTables.h"
#include "platform/editor/EditorKeyMapping.h"

#include <QKeySequence>
#include <QObject>
#include <QStringList>

class DataSet;
class DataSetModel;
class EditorAutoReplace;
class EditorMacroRecorder;
class EditorParameterHint;
class MemTable;
class PreferenceLocations;
class QsciScintilla;
class SettingsStore;

// The settings kept as tables, alive for the whole run: hot keys, object-browser folders, file kinds
// with their default folders and the DBA scripts. The first three are edited in place on pages of
// the preferences dialog and stored as memory-table XML files in the settings folder; loading
// completes them from the built-in rows (core/preferences/SettingsTables.h). It also holds the editor
// plug-ins every editor shares.
class TDM_Pref : public QObject
{
    Q_OBJECT

public:
    explicit TDM_Pref(const PreferenceLocations &locations, QObject *parent = nullptr);
    ~TDM_Pref() override;

    MemTable *const MT_HotKeys;          // ordered by Npp
    MemTable *const MT_Objects;          // ordered by Npp
    MemTable *const MT_FilesExtAndPaths; // as stored
    MemTable *const MT_Scripts;          // ordered by Npp; loaded and saved by the DBA scripts menu
    // The two rows of the preferences dialog's demo grid, on which the grid preferences show.
    MemTable *const MT_ForGridDemo;
    DataSetModel *const DS_ForGridDemo;

    EditorAutoReplace *const SyntAutoReplace1;
    EditorKeyMapping SyntKeyMapping1; // frees the keys of the hot keys
    EditorParameterHint *const ParamCompletion1;
    EditorMacroRecorder *const ecMacroRecorder1;

    QString HotKeysFileName() const;
    QString ObjectsFileName() const;
    QString FilesExtAndPathsFileName() const;

    // Each table starts from its built-in rows, takes its file's rows and is completed: hot keys get
    // every built-in ID they lack, folders every built-in folder (a stored folder keeps its caption,
    // visibility and order), file kinds stay as the file has them. A damaged file is reported and
    // the table keeps the built-in rows.
    void LoadTables();
    // The hot keys and file kinds always; the folders only when they changed since loading. Each is
    // written as this instance's changes over the file as it now is (another instance may have written
    // it), and the table then holds what was written. Throws Error when a file cannot be written.
    void SaveTables();

    // Set by every posted or deleted folder; cleared by loading and saving.
    bool ObjectsChanged() const { return m_objectsChanged; }
    void SetObjectsChanged() { m_objectsChanged = true; }

    // The file kind of a file name by its extension (99 for DBF files, 1 when unknown).
    int GetExtensionID(const QString &fileName) const;
    // The default folder of a file kind; empty for none.
    QString DefaultPath(int kindId) const;
    // The shortcut bound to a command; empty for none.
    QKeySequence HotKey(int id) const;

    // Replaces the DBA scripts by those of a file; rows stored without an ID get one.
    void LoadScripts(const QString &fileName);

    // The auto-replace list and switches and the parameter-hint options from the preferences.
    void LoadEditorPlugInPreferences(const SettingsStore &settings);
    // Gives an editor the shared key map, auto-replace and parameter hint.
    void AttachEditor(QsciScintilla &editor);

    // The parameter lists of a dotted routine name: for one part the built-in functions, else the
    // routines of the edited text, else the stored ones; two or three parts only the stored ones.
    QStringList ParamCompletion1GetParams(QsciScintilla &editor, const QString &FuncName) const;

Q_SIGNALS:
    // The hot keys were loaded or saved: the main window binds its shortcuts anew.
    void hotKeysChanged();
    // The folders were saved: the object browser redraws them.
    void objectsSaved();

private:
    void MT_ScriptsNewRecord(DataSet &table);
    void MT_ScriptsAfterPost(DataSet &table);
    void loadHotKeys(QStringList &problems);
    void loadObjects(QStringList &problems);
    void loadFileKinds(QStringList &problems);
    // The rows the file holds now; `fallback` when it cannot be read.
    template<class Row>
    QList<Row> rowsInFileNow(const MemTable &table, const QString &fileName, QList<Row> (*rowsOf)(const DataSet &),
                             const QList<Row> &fallback) const;

    const PreferenceLocations &m_locations;
    bool m_objectsChanged = false;
    // Each table's rows as last read from or written to its file.
    QList<HotKeyRow> m_hotKeysInFile;
    QList<FolderRow> m_foldersInFile;
    QList<FileKindRow> m_fileKindsInFile;
};

// The program's one instance, created at start-up just before the preferences dialog.
extern TDM_Pref *DM_Pref;
