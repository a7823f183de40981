#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>

// Every write past this offset fails with EFBIG in writeOnFullDisk's child, as on a disk that has just
// filled up.
inline constexpr long kFullDiskFileSizeLimit = 512;

// What the child reports back: threw is false when the work claimed success, else message is the
// message of the Error or OracleError it threw.
struct ChildOutcome
{
    bool threw = false;
    QString message;
};

// Runs `work` in a forked child whose files cannot grow past kFullDiskFileSizeLimit bytes. The child
// only writes files, then leaves at once without running any destructor of the parent's objects.
ChildOutcome writeOnFullDisk(const std::function<void()> &work);

// Within writeOnFullDisk's child: the disk has room again (false), as when space was freed, or is full
// again (true).
void setDiskFull(bool full);

// Runs `work` in a forked child as a user other than the folders' owner (root's children become
// "nobody"), so a folder without write permission for others refuses it as a read-only folder does.
ChildOutcome writeWithoutPermission(const std::function<void()> &work);

// Every file of the folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString &folder);
