#pragma once

#include <QString>
#include <QStringList>

// The recent files of the File menu's "Reopen", newest first. Stored as "ReOpenFiles.dat" in the
// settings folder: one menu caption per line (the file name with every "&" doubled).
class RecentFiles
{
public:
    static constexpr int MaxCount = 15;

    explicit RecentFiles(QString storeFileName = GetReOpenFileName());

    static QString GetReOpenFileName();
    // The menu caption of a file name, and the file name of a caption.
    static QString captionOf(const QString &fileName);
    static QString fileNameOf(const QString &caption);

    // Reads the stored list as it stands; a missing file gives an empty list. Raises Error when the
    // file cannot be read, and the list stays as it was.
    void LoadReOpenFiles();
    // Puts the file at the top, drops its earlier entry (letter case aside) and any past the 15th, and
    // writes the list; raises Error when it cannot be written.
    void AddReOpenFile(const QString &fileName);

    const QStringList &fileNames() const { return m_fileNames; }

private:
    void SaveReOpenFiles() const;

    QString m_storeFileName;
    QStringList m_fileNames;
};
