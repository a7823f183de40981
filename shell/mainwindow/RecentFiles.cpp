#include "shell/mainwindow/RecentFiles.h"

#include "core/files/SettingsDir.h"
#include "core/files/TextFile.h"
#include "core/text/OneLineText.h"

#include <QFileInfo>
#include <algorithm>

RecentFiles::RecentFiles(QString storeFileName)
    : m_storeFileName(std::move(storeFileName))
{
}

QString RecentFiles::GetReOpenFileName()
{
    return GetProgramSettingsDir() + QStringLiteral("ReOpenFiles.dat");
}

QString RecentFiles::captionOf(const QString &fileName)
{
    return QString(fileName).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString RecentFiles::fileNameOf(const QString &caption)
{
    return CheckDblI(caption);
}

void RecentFiles::LoadReOpenFiles()
{
    if (!QFileInfo::exists(m_storeFileName)) {
        m_fileNames.clear();
        return;
    }
    QStringList fileNames;
    for (const QString &caption : LoadStringFromFile(m_storeFileName).split(QStringLiteral("\r\n"))) {
        if (!caption.isEmpty())
            fileNames << fileNameOf(caption);
    }
    m_fileNames = fileNames;
}

void RecentFiles::AddReOpenFile(const QString &fileName)
{
    const auto same = [&fileName](const QString &entry) { return entry.compare(fileName, Qt::CaseInsensitive) == 0; };
    if (const auto found = std::find_if(m_fileNames.begin(), m_fileNames.end(), same); found != m_fileNames.end())
        m_fileNames.erase(found);
    m_fileNames.prepend(fileName);
    if (m_fileNames.size() > MaxCount)
        m_fileNames.resize(MaxCount);
    SaveReOpenFiles();
}

void RecentFiles::SaveReOpenFiles() const
{
    QStringList captions;
    for (const QString &fileName : m_fileNames)
        captions << captionOf(fileName);
    SaveStringToFile(m_storeFileName, captions.join(QStringLiteral("\r\n")));
}
