#include "platform/data/DurableFile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

class DurableFile::StreamDevice : public QIODevice
{
public:
    explicit StreamDevice(DurableFile &file)
        : m_file(file)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // Positioned as the file is: writers may go back over what they wrote (an archive's headers).
    qint64 size() const override { return m_file.m_file->size(); }
    bool seek(qint64 position) override { return QIODevice::seek(position) && m_file.seek(position); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        if (m_file.write(QByteArray::fromRawData(data, length)))
            return length;
        setErrorString(m_file.cause());
        return -1;
    }

private:
    DurableFile &m_file;
};

DurableFile::DurableFile(const QString &fileName, Mode mode)
    : m_fileName(fileName)
    , m_mode(mode)
{
    if (mode == Mode::Replace)
        m_file = std::make_unique<QSaveFile>(fileName);
    else
        m_file = std::make_unique<QFile>(fileName);
}

DurableFile::~DurableFile()
{
    cancel();
}

bool DurableFile::open()
{
    // Unbuffered: a write that does not fit fails at once, with its cause.
    QIODevice::OpenMode openMode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (m_mode == Mode::Append)
        openMode |= QIODevice::Append;
    else if (m_mode == Mode::CreateNew)
        openMode |= QIODevice::NewOnly;
    errno = 0;
    return m_file->open(openMode) || fail();
}

bool DurableFile::setPermissions(QFileDevice::Permissions permissions)
{
    errno = 0;
    return m_file->setPermissions(permissions) || fail();
}

bool DurableFile::write(const QByteArray &bytes)
{
    if (!m_cause.isEmpty())
        return false;
    errno = 0;
    return m_file->write(bytes) == bytes.size() || fail();
}

bool DurableFile::seek(qint64 position)
{
    if (!m_cause.isEmpty())
        return false;
    errno = 0;
    return m_file->seek(position) || fail();
}

QIODevice &DurableFile::device()
{
    if (!m_stream)
        m_stream = std::make_unique<StreamDevice>(*this);
    return *m_stream;
}

bool DurableFile::finish()
{
    if (!m_cause.isEmpty())
        return false;
    // QSaveFile::commit() renames even when its own final flush fails, so the flush and the sync are
    // checked here first.
    errno = 0;
    if (m_file->error() != QFileDevice::NoError || !m_file->flush() || ::fsync(m_file->handle()) != 0)
        return fail();
    if (auto *replacing = qobject_cast<QSaveFile *>(m_file.get()))
        return replacing->commit() || fail();
    m_file->close();
    return true;
}

void DurableFile::cancel()
{
    if (!m_file->isOpen())
        return;
    if (auto *replacing = qobject_cast<QSaveFile *>(m_file.get())) {
        // A cancelled commit removes the temporary file and leaves the former one (a QSaveFile is never
        // closed otherwise).
        replacing->cancelWriting();
        replacing->commit();
        return;
    }
    m_file->close();
}

QString DurableFile::failure() const
{
    return m_cause.isEmpty() ? QString() : QStringLiteral("Cannot write the file \"%1\": %2").arg(m_fileName, m_cause);
}

bool DurableFile::fail()
{
    // A short write leaves the device with no cause of its own ("Unknown error"); the system's is kept in
    // errno by the write that was refused.
    if (m_cause.isEmpty())
        m_cause = errno != 0 ? qt_error_string(errno) : m_file->errorString();
    cancel();
    return false;
}
