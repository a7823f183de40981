#pragma once

#include "core/preferences/SettingsTables.h"

class DataSet;
class MemTable;

// The fields of the settings tables and the conversion between their memory tables and rows, so
// that the rules of SettingsTables serve the tables the dialog pages and readers work on.
namespace SettingsTableRows {

void defineHotKeyFields(MemTable &table);
void defineFolderFields(MemTable &table);
void defineFileKindFields(MemTable &table);
void defineScriptFields(MemTable &table);

// Rows in the table's current order.
QList<HotKeyRow> hotKeys(const DataSet &table);
QList<FolderRow> folders(const DataSet &table);
QList<FileKindRow> fileKinds(const DataSet &table);
QList<ScriptRow> scripts(const DataSet &table);

// Replaces the table's rows; the table is opened when closed.
void setHotKeys(MemTable &table, const QList<HotKeyRow> &rows);
void setFolders(MemTable &table, const QList<FolderRow> &rows);
void setFileKinds(MemTable &table, const QList<FileKindRow> &rows);
void setScripts(MemTable &table, const QList<ScriptRow> &rows);

} // namespace SettingsTableRows
