#pragma once

#include <QList>
#include <QString>
#include <optional>

// One row of a test window's parameter table, as the backup keeps it.
struct BackupVariable
{
    QString name;
    int type = 0;
    QString inout;
    QString value;

    bool operator==(const BackupVariable &) const = default;
};

// One saved window of the session backup.
struct BackupWindow
{
    QString windowClass; // "SQL Window", "Command Window", ...
    QString caption;
    int panelColor = -1; // the window-list colour as a decimal BGR value; -1 for the default
    QString scriptFileName;
    QString script1;
    std::optional<QString> script2;
    std::optional<QList<BackupVariable>> variables;

    bool operator==(const BackupWindow &) const = default;
};

// The session backup file "tesmora_restore_data.xml".
struct SessionBackup
{
    qint64 appId = 0; // the writing instance
    QString dateSave;
    bool savedSession = false; // the user chose to save the session at close
    std::optional<int> connectionId;
    QList<BackupWindow> windows; // in window-list order

    bool operator==(const SessionBackup &) const = default;
};

// A window and its place in the window list, as the backup collects them.
struct PlacedBackupWindow
{
    BackupWindow window;
    int position = 0;
};

// The windows (given in the order they were added) by their window-list position; windows of equal
// position keep their order.
QList<BackupWindow> windowsInListOrder(QList<PlacedBackupWindow> windows);

// Writes the file as a whole (aside, then renamed). Throws Error.
void writeSessionBackup(const QString &fileName, const SessionBackup &backup);

// Reads the file: nullopt when it does not exist, names no writing instance or lists no windows;
// windows without class or caption are left out. Throws Error when the file is damaged or cannot be
// read.
std::optional<SessionBackup> readSessionBackup(const QString &fileName);
