/*
 * Turns a home name into a file path and hands it back only once the file is known to exist.
 */
#include "core/preferences/TnsFileLookup.h"

#include "core/errors/Error.h"

#include <QDir>
#include <QFileInfo>

QString tnsFileForHome(const QString &homeText, const QList<OracleHomeInfo> &homes, const QString &currentTnsFile)
{
    QString file = currentTnsFile;
    if (!homeText.isEmpty()) {
        // Cleared first, so a home that matches nothing ends in the Error below instead of falling
        // back to the current file.
        file.clear();
        for (const OracleHomeInfo &home : homes)
            if (home.name == homeText)
                file = QDir(home.path).filePath(QStringLiteral("network/admin/tnsnames.ora"));
    }
    if (file.isEmpty() || !QFileInfo::exists(file))
        throw Error(QStringLiteral("Could not be determined TNS file."));
    return file;
}
