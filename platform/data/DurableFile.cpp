#include "platform/data/DurableFile.h"

#include "platform/data/WriteJournal.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// The file a replace writes: a link's target, as the link itself stays.
QString replacedFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.isSymLink() ? info.symLinkTarget() : fileName;
}

} // namespace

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
    if (mode == Mode::Replace) {
        m_replaced = replacedFile(fileName);
        m_file = std::make_unique<QFile>(WriteJournal::temporaryNameFor(m_replaced));
    } else {
        m_file = std::make_unique<QFile>(fileName);
    }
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
    else
        openMode |= QIODevice::NewOnly;
    if (m_mode == Mode::Replace)
        m_note = WriteJournal::begin(m_file->fileName(), m_replaced);
    errno = 0;
    if (!m_file->open(openMode))
        return fail();
    // The replacement keeps the former file's access.
    if (m_mode == Mode::Replace && QFileInfo::exists(m_replaced))
        return setPermissions(QFile::permissions(m_replaced));
    return true;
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

qint64 DurableFile::position() const
{
    return m_file && m_file->isOpen() ? m_file->pos() : 0;
}

bool DurableFile::truncate(qint64 size)
{
    if (!m_cause.isEmpty())
        return false;
    errno = 0;
    if (!m_file->flush() || !m_file->resize(size) || !m_file->seek(size))
        return fail();
    if (m_stream)
        m_stream->seek(size);
    return true;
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
    errno = 0;
    if (m_file->error() != QFileDevice::NoError || !m_file->flush() || ::fsync(m_file->handle()) != 0)
        return fail();
    m_file->close();
    if (m_mode != Mode::Replace)
        return true;
    WriteJournal::markWritten(m_note);
    if (::rename(QFile::encodeName(m_file->fileName()).constData(), QFile::encodeName(m_replaced).constData()) != 0)
        return fail();
    WriteJournal::end(m_note);
    m_note.clear();
    return true;
}

void DurableFile::cancel()
{
    m_file->close();
    if (m_mode != Mode::Replace)
        return;
    // The former file stays as it was; what was written goes (nothing is left once it has replaced it).
    m_file->remove();
    WriteJournal::end(m_note);
    m_note.clear();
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
