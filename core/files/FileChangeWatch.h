#pragma once

#include "core/files/FileSignature.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// Tells when one file was changed by another program. Editors often save by writing a new file and
// renaming it over the old one, which ends a plain watch on the file; the folder is watched as well,
// so the watch re-arms on the new file and also notices a file that appears later.
// Bursts of writes are reported once, after they settle.
class FileChangeWatch : public QObject
{
    Q_OBJECT

public:
    explicit FileChangeWatch(QObject *parent = nullptr);

    // An empty name ends the watch. The file as it is now counts as seen.
    void setFileName(const QString &fileName);
    const QString &fileName() const { return m_fileName; }

Q_SIGNALS:
    void changed();

private:
    void arm();
    void reportIfChanged();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_fileName;
    FileSignature m_seen;
    // A write to the file itself counts even when size and time happen to stay the same.
    bool m_fileWritten = false;
};
