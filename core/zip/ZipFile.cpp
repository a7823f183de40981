#include "core/zip/ZipFile.h"

#include "core/errors/Error.h"
#include "core/files/WholeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace {

constexpr qint64 kChunkSize = 1 << 20;
constexpr uLong kUtf8NamesFlag = 1 << 11;
// Made on Unix (so readers take names as they are, not as a DOS code page), format version 4.5 (ZIP64).
constexpr uLong kVersionMadeBy = (3 << 8) | 45;
// A regular file readable by everyone, writable by its owner, in the Unix half of the attributes.
constexpr uLong kRegularFileAttributes = 0100644ul << 16;

// minizip's file calls, routed to the Qt device that the archive is written to.
QIODevice &deviceOf(voidpf stream)
{
    return *static_cast<QIODevice *>(stream);
}

voidpf ZCALLBACK openDevice(voidpf opaque, const void *, int)
{
    return opaque;
}

uLong ZCALLBACK readDevice(voidpf, voidpf stream, void *buffer, uLong size)
{
    const qint64 read = deviceOf(stream).read(static_cast<char *>(buffer), static_cast<qint64>(size));
    return read < 0 ? 0 : static_cast<uLong>(read);
}

uLong ZCALLBACK writeDevice(voidpf, voidpf stream, const void *buffer, uLong size)
{
    const qint64 written = deviceOf(stream).write(static_cast<const char *>(buffer), static_cast<qint64>(size));
    return written < 0 ? 0 : static_cast<uLong>(written);
}

ZPOS64_T ZCALLBACK tellDevice(voidpf, voidpf stream)
{
    return static_cast<ZPOS64_T>(deviceOf(stream).pos());
}

long ZCALLBACK seekDevice(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    QIODevice &device = deviceOf(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = device.pos();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = device.size();
    return device.seek(base + static_cast<qint64>(offset)) ? 0 : -1;
}

int ZCALLBACK closeDevice(voidpf, voidpf)
{
    return 0; // the device is committed or discarded by its owner
}

int ZCALLBACK deviceError(voidpf, voidpf)
{
    return 0; // failed reads and writes already show up as short counts
}

zlib_filefunc64_def deviceFileFunctions(QIODevice &device)
{
    return {openDevice, readDevice, writeDevice, tellDevice, seekDevice, closeDevice, deviceError, &device};
}

zip_fileinfo entryInfo(const QDateTime &modified)
{
    const QDate date = modified.date();
    const QTime time = modified.time();
    zip_fileinfo info {};
    info.external_fa = kRegularFileAttributes;
    info.tmz_date.tm_sec = static_cast<uInt>(time.second());
    info.tmz_date.tm_min = static_cast<uInt>(time.minute());
    info.tmz_date.tm_hour = static_cast<uInt>(time.hour());
    info.tmz_date.tm_mday = static_cast<uInt>(date.day());
    info.tmz_date.tm_mon = static_cast<uInt>(date.month() - 1);
    info.tmz_date.tm_year = static_cast<uInt>(date.year());
    return info;
}

// One archive being written; closes minizip's handle on every path out.
class ZipWriter
{
public:
    explicit ZipWriter(QIODevice &device)
    {
        zlib_filefunc64_def functions = deviceFileFunctions(device);
        m_zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    }
    ~ZipWriter()
    {
        if (m_zip)
            zipClose(m_zip, nullptr);
    }
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    bool addDeflated(const QString &entryName, const QDateTime &modified, QIODevice &source)
    {
        const zip_fileinfo info = entryInfo(modified);
        const QByteArray name = entryName.toUtf8();
        if (zipOpenNewFileInZip4_64(m_zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                    0, kVersionMadeBy, kUtf8NamesFlag, 1)
            != ZIP_OK)
            return false;
        bool ok = true;
        while (ok && !source.atEnd()) {
            const QByteArray chunk = source.read(kChunkSize);
            ok = !chunk.isEmpty()
                 && zipWriteInFileInZip(m_zip, chunk.constData(), static_cast<unsigned>(chunk.size())) == ZIP_OK;
        }
        return zipCloseFileInZip(m_zip) == ZIP_OK && ok;
    }

    bool close()
    {
        const int result = zipClose(m_zip, nullptr);
        m_zip = nullptr;
        return result == ZIP_OK;
    }

private:
    zipFile m_zip = nullptr;
};

} // namespace

QString ZipFileNameFor(const QString &AFileName)
{
    return AFileName + QStringLiteral(".zip");
}

void CreateZipFile(const QString &AFileName)
{
    CreateZipFile(AFileName, ZipFileNameFor(AFileName));
}

void CreateZipFile(const QString &AFileName, const QString &zipName)
{
    if (QFileInfo(zipName).absoluteFilePath() == QFileInfo(AFileName).absoluteFilePath())
        throw Error(QStringLiteral("\"%1\" is already a zip archive").arg(AFileName));

    QFile source(AFileName);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read file \"%1\": %2").arg(AFileName, source.errorString()));

    WholeFileWriter archive(zipName);
    ZipWriter writer(archive.device());
    const bool written = writer.isOpen()
                         && writer.addDeflated(QFileInfo(source).fileName(), QFileInfo(source).lastModified(), source)
                         && writer.close();
    if (!written || source.error() != QFileDevice::NoError) {
        const QString reason = source.error() != QFileDevice::NoError ? source.errorString() : archive.device().errorString();
        throw Error(QStringLiteral("Cannot create archive \"%1\": %2").arg(zipName, reason));
    }
    archive.commit();
}
