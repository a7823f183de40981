#pragma once

#include "core/files/FileAccess.h"

#include <QString>

class DataSet;
class MemTable;

// Operations every window uses on its memory tables.
struct TMemTableEhHelper
{
    // Writes the table in the memory-table XML format (core/data/MemTableXml.h), atomically.
    // A closed table or one without fields writes nothing. Throws Error "FileName is empty" for a
    // blank name and an Error naming the file when it cannot be written.
    static void SaveToXMLFile(MemTable &table, const QString &fileName, FileAccess access = FileAccess::Default);

    // Replaces the rows by those of the file; a missing file leaves the table as it is. A file that
    // cannot be read or is damaged throws an Error naming it; the table keeps its rows and a
    // damaged file is copied beside itself (".damaged") before anything can overwrite it.
    static void LoadFromXMLFile(MemTable &table, const QString &fileName);

    // Opens the table; an error's message is shown and ends the action (ShowError).
    static void OpenSafe(DataSet &dataSet);
    static void OpenIfClose(DataSet &dataSet);
    static void PostIfEdit(DataSet &dataSet);
    static void CancelIfEdit(DataSet &dataSet);
    static int ActiveRecNo(const DataSet &dataSet); // -1 when closed

    // Closes the table and opens it anew: all rows gone, fields kept.
    static void CloseAndCreateDataSet(MemTable &table);

    // Empties the table, then appends every record of `source` when it is open, without the scroll
    // handlers of either running; the source keeps its current record.
    static void LoadFromDS(MemTable &table, DataSet &source);

    // Posts a pending edit when something was changed, else cancels it.
    static void SettlePendingEdit(DataSet &dataSet);
};
