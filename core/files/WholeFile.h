#pragma once

#include "core/files/FileAccess.h"
#include "platform/data/DurableFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Writes a file whole or not at all: the bytes go to a temporary file beside it, which replaces the file
// only once every byte is flushed and synced to disk. On any failure (disk full, no permission, a file
// size limit) the former file stays byte for byte and an Error names the file and the cause.
class WholeFileWriter
{
public:
    // Opens the temporary file; throws Error when it cannot be made.
    explicit WholeFileWriter(const QString &fileName, FileAccess access = FileAccess::Default);

    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    // Where the text goes, for writers that stream; a failed write shows at the latest in commit().
    QIODevice &device();
    // Throws Error unless all of `bytes` was written.
    void write(const QByteArray &bytes);
    // Puts the written file in place of the former one; throws Error and leaves the former file when any
    // write, the flush or the sync failed. Not calling it discards what was written.
    void commit();

private:
    // Throws the failure as an Error unless `done`.
    void check(bool done) const;

    DurableFile m_file;
};

// `bytes` as the whole new content of `fileName`, as WholeFileWriter writes it.
void WriteFileWhole(const QString &fileName, const QByteArray &bytes, FileAccess access = FileAccess::Default);

// Writes of separate files, one after the other: one that fails keeps none of the others from being
// written, and finish() then names every file that could not be.
class SeparateFileWrites
{
public:
    void attempt(const std::function<void()> &write);
    // Throws one Error with the message of every failed write, a line each; nothing when all were written.
    void finish() const;

private:
    QStringList m_failures;
};
