#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <memory>

// The one way the program writes a file: every write is checked, and the writing counts as done only once
// its bytes are flushed and synced to disk. A failure is kept with its cause (disk full, no permission,
// a size limit) for the caller to tell the user which file and why.
//  - Replace: the bytes go to a temporary file beside the file, which replaces it only when every byte is
//    on disk; any failure cancels it, and the former file stays byte for byte. The write is noted in the
//    WriteJournal while it is in progress, so a temporary file left by a crash is found at the next start.
//  - Append: the bytes go to the end of the file itself (a spool that grows as it is written).
//  - CreateNew: as Append, into a file that must not exist yet.
class DurableFile
{
public:
    enum class Mode { Replace, Append, CreateNew };

    explicit DurableFile(const QString &fileName, Mode mode = Mode::Replace);
    ~DurableFile();

    DurableFile(const DurableFile &) = delete;
    DurableFile &operator=(const DurableFile &) = delete;

    // Each false on failure, with failure() saying why; after one failure every later call fails too.
    bool open();
    // Before anything is written; a replaced file keeps the mode set here.
    bool setPermissions(QFileDevice::Permissions permissions);
    bool write(const QByteArray &bytes);
    // Where the next write goes (a header written again over its first bytes).
    bool seek(qint64 position);
    // Where the next write goes now: the bytes written so far when only appended.
    qint64 position() const;
    // Drops what was written past `size`: the file ends there and the next write goes there.
    bool truncate(qint64 size);
    // Replace: puts the written file in place of the former one. Append: makes what was written durable.
    bool finish();
    // Replace: discards what was written, the former file stays. Append: closes the file.
    void cancel();

    // A device for writers that stream: its writes are write()'s, its error string the cause.
    QIODevice &device();
    bool failed() const { return !m_cause.isEmpty(); }
    const QString &fileName() const { return m_fileName; }
    // "Cannot write the file "X": cause", or empty while nothing failed.
    QString failure() const;
    // The cause alone ("No space left on device"), or empty while nothing failed.
    const QString &cause() const { return m_cause; }

private:
    class StreamDevice;

    bool fail();

    QString m_fileName;
    Mode m_mode;
    // Replace: the file the temporary one takes the place of, and the journal's note of the write.
    QString m_replaced;
    QString m_note;
    std::unique_ptr<QFile> m_file;
    QString m_cause;
    std::unique_ptr<StreamDevice> m_stream;
};
