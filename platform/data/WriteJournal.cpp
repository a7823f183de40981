#include "platform/data/WriteJournal.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace {

QMutex folderLock;
QString journalFolder;
std::atomic<quint64> writeCount{0};

const QByteArray kWritten = QByteArrayLiteral("written\n");

QString processKey()
{
    return QString::number(::getpid());
}

bool processRuns(qint64 pid)
{
    return pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QString folder()
{
    QMutexLocker locker(&folderLock);
    return journalFolder;
}

} // namespace

void WriteJournal::keepIn(const QString &folder)
{
    QMutexLocker locker(&folderLock);
    journalFolder = folder;
}

QString WriteJournal::temporaryNameFor(const QString &target)
{
    return QStringLiteral("%1.writing-%2-%3").arg(target, processKey()).arg(++writeCount);
}

QString WriteJournal::begin(const QString &temporary, const QString &target)
{
    const QString notes = folder();
    if (notes.isEmpty() || !QDir().mkpath(notes))
        return {};
    const QString note = QStringLiteral("%1/%2-%3").arg(notes, processKey()).arg(++writeCount);
    QFile file(note);
    const QByteArray text = (temporary + u'\n' + target + u'\n').toUtf8();
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(text) == text.size() && file.flush())
        return note;
    // A full disk makes the file yet refuses its text. Closed first: QFile::remove() keeps a file whose
    // close failed to flush.
    file.close();
    QFile::remove(note);
    return {};
}

void WriteJournal::markWritten(const QString &note)
{
    QFile file(note);
    if (!note.isEmpty() && file.open(QIODevice::Append))
        file.write(kWritten);
}

void WriteJournal::end(const QString &note)
{
    if (!note.isEmpty())
        QFile::remove(note);
}

QList<WriteJournal::Entry> WriteJournal::leftovers(const QString &folder)
{
    QList<Entry> entries;
    const QDir notes(folder);
    for (const QString &name : notes.entryList(QDir::Files)) {
        bool known = false;
        const qint64 pid = name.section(u'-', 0, 0).toLongLong(&known);
        if (known && processRuns(pid))
            continue;
        Entry entry;
        entry.note = notes.filePath(name);
        QFile file(entry.note);
        if (file.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = file.readAll().split('\n');
            entry.temporary = QString::fromUtf8(lines.value(0));
            entry.target = QString::fromUtf8(lines.value(1));
            entry.written = lines.value(2) + '\n' == kWritten;
        }
        entries.append(entry);
    }
    return entries;
}
