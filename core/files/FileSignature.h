#pragma once

#include <QString>
#include <QtGlobal>

// What tells one state of a file from another: a file written since differs, also when it was replaced
// by a rename (another inode) or rewritten within the same millisecond or to the same size.
struct FileSignature
{
    bool exists = false;
    qint64 inode = 0;
    qint64 modifiedNs = 0;
    qint64 size = 0;
    bool operator==(const FileSignature &) const = default;

    // A missing file (or an empty name) gives the signature of no file.
    static FileSignature of(const QString &fileName);
};
