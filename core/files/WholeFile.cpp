#include "core/files/WholeFile.h"

#include "core/errors/Error.h"

WholeFileWriter::WholeFileWriter(const QString &fileName, FileAccess access)
    : m_file(fileName)
{
    check(m_file.open()
          && (access == FileAccess::Default || m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)));
}

QIODevice &WholeFileWriter::device()
{
    return m_file.device();
}

void WholeFileWriter::write(const QByteArray &bytes)
{
    check(m_file.write(bytes));
}

void WholeFileWriter::commit()
{
    check(m_file.finish());
}

void WholeFileWriter::check(bool done) const
{
    if (!done)
        throw Error(m_file.failure());
}

void WriteFileWhole(const QString &fileName, const QByteArray &bytes, FileAccess access)
{
    WholeFileWriter writer(fileName, access);
    writer.write(bytes);
    writer.commit();
}

void SeparateFileWrites::attempt(const std::function<void()> &write)
{
    try {
        write();
    } catch (const Error &error) {
        m_failures << error.message();
    }
}

void SeparateFileWrites::finish() const
{
    if (!m_failures.isEmpty())
        throw Error(m_failures.join(u'\n'));
}
