/*
 * Feeds file and folder events into one single-shot timer, and decides only when it fires whether
 * the file has changed. The decision compares the current signature with the last one seen, or
 * relies on a direct write event, and each check arms the watches again.
 */
#include "core/files/FileChangeWatch.h"

#include <QFileInfo>

namespace {
constexpr int SettleMs = 200;
}

FileChangeWatch::FileChangeWatch(QObject *parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &FileChangeWatch::reportIfChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        m_fileWritten = true;
        // Starting a running timer restarts it: events at 0 and 150 ms lead to one check at 350
        // ms.
        m_settle.start();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
}

void FileChangeWatch::setFileName(const QString &fileName)
{
    // A check still pending for the former file must not run against the new one.
    m_settle.stop();
    if (const QStringList watched = m_watcher.files() + m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    m_fileName = fileName;
    m_fileWritten = false;
    m_seen = FileSignature::of(fileName);
    arm();
}

void FileChangeWatch::arm()
{
    if (m_fileName.isEmpty())
        return;
    const QFileInfo info(m_fileName);
    if (const QString dir = info.absolutePath(); !m_watcher.directories().contains(dir))
        m_watcher.addPath(dir);
    // A missing file cannot be watched; the folder's event leads back here once it exists.
    if (info.exists() && !m_watcher.files().contains(m_fileName))
        m_watcher.addPath(m_fileName);
}

void FileChangeWatch::reportIfChanged()
{
    // A replaced file is a new one: watch that.
    if (m_watcher.files().contains(m_fileName))
        m_watcher.removePath(m_fileName);
    arm();
    const FileSignature now = FileSignature::of(m_fileName);
    // Folder events also come from neighbouring files, and the signature filters those out.
    const bool changedNow = m_fileWritten || now != m_seen;
    m_fileWritten = false;
    m_seen = now;
    if (changedNow)
        Q_EMIT changed();
}
