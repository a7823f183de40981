#include "core/files/WholeFile.h"

#include "core/errors/Error.h"

#include <cerrno>
#include <unistd.h>

WholeFileWriter::WholeFileWriter(const QString &fileName, FileAccess access)
    : m_file(fileName)
{
    // Unbuffered: a write that does not fit fails at once, with its cause.
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !applyFileAccess(m_file, access))
        fail(failure());
}

QIODevice &WholeFileWriter::device()
{
    return m_file;
}

void WholeFileWriter::write(const QByteArray &bytes)
{
    errno = 0;
    if (m_file.write(bytes) != bytes.size())
        fail(failure());
}

void WholeFileWriter::commit()
{
    // QSaveFile::commit() renames even when its own final flush fails, so the flush and the sync are
    // checked here first.
    errno = 0;
    if (m_file.error() != QFileDevice::NoError || !m_file.flush())
        fail(failure());
    if (::fsync(m_file.handle()) != 0)
        fail(failure());
    if (!m_file.commit())
        fail(failure());
}

QString WholeFileWriter::failure() const
{
    // A short write leaves the device with no cause of its own ("Unknown error"); the system's is kept in
    // errno by the write that was refused.
    return errno != 0 ? qt_error_string(errno) : m_file.errorString();
}

void WholeFileWriter::fail(const QString &cause)
{
    m_file.cancelWriting();
    throw Error(QStringLiteral("Cannot write the file \"%1\": %2").arg(m_file.fileName(), cause));
}

void WriteFileWhole(const QString &fileName, const QByteArray &bytes, FileAccess access)
{
    WholeFileWriter writer(fileName, access);
    writer.write(bytes);
    writer.commit();
}
