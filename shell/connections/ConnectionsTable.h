#pragma once

#include "core/files/FileSignature.h"
#include "shell/connections/ConnectionRecord.h"

#include <QObject>
#include <QStringList>

class MemTable;

// The stored connections (`MT_Connections`), kept in the memory-table XML file "connections.xml".
// The table always holds the built-in demo connection, so that a new user can connect at once.
// Calculated columns (`savepassword`, `DBAndDirect`) are filled whenever a row is posted.
class ConnectionsTable : public QObject
{
    Q_OBJECT

public:
    // "connections.xml" in the settings folder (GetXMLFileName).
    static QString defaultFileName();
    // The password of the demo database's user (the setting "DemoDatabasePassword"), kept
    // enciphered in its row.
    static QString DemoPassword();

    explicit ConnectionsTable(QString fileName = defaultFileName(), QObject *parent = nullptr);
    ~ConnectionsTable() override;

    MemTable &MT_Connections() const { return *m_table; }
    const QString &fileName() const { return m_fileName; }

    // Reads the file, keeping the current row's position (LoadMT). A missing file gives the demo row
    // alone; a damaged one throws Error and leaves the rows as they were.
    void load();
    void save();
    // The changes below are made to the rows the file now holds (another instance of the program may
    // have written it since this table read or wrote it), their row found by its ID.

    int count() const;
    bool isEmpty() const { return count() == 0; }
    ConnectionRecord current() const;
    ConnectionRecord recordAt(int row) const;
    QList<ConnectionRecord> records() const;
    bool locateId(int id);

    // Writes `record` into the current row or, for `asNewRow`, into a new one (with an ID of its own),
    // posts and saves the file; returns the row's ID. Each change below that the file cannot take
    // throws Error and leaves the rows as the file holds them.
    int saveRecord(const ConnectionRecord &record, bool asNewRow);
    // Stores the typed connection of a successful connect: the row with the same user and alias (TNS)
    // or user, host and port (direct), ignoring case, takes the logon's user, password, mode and
    // database fields and keeps its note, type, colour and protection levels; else `record` is added as
    // a row. Returns its ID.
    int storeConnected(const ConnectionRecord &record);
    // A copy of the current row with an ID of its own and no last connection; it becomes current.
    int cloneCurrent();
    void deleteCurrent();
    // Stamps the row's last connection with now and saves the file (AddConnectionInfo).
    void addConnectionInfo(int id);

    // "Development", "Test", "Production", then the other types of the table in order, without repeats.
    QStringList typeList() const;

Q_SIGNALS:
    // After every change that was saved or read, so that lists of the connections refresh.
    void changed();

private:
    // Saves the file after a change of the rows; when that fails the rows are the file's again (the
    // change undone) and the error goes on.
    void saveChange();
    // Rereads a file another instance wrote since, the current row kept by its ID; false when that
    // row is no longer there. A file that cannot be read leaves the rows held.
    bool takeRowsOfTheFile();

    void ensureDemoRow();
    void writeRow(const ConnectionRecord &record);
    void fillCalculatedFields();
    int nextId() const;

    QString m_fileName;
    std::unique_ptr<MemTable> m_table;
    FileSignature m_known; // the file as this table last read or wrote it
};
