#pragma once

#include <QString>

// Where the DBA scripts live: the user's file in the settings folder, and the template shipped with the
// program that the user's file starts as.
struct DbaScriptsFiles
{
    QString user;
    QString origin;

    // The settings folder's "Templates/DBAScripts.xml" and the shipped template.
    static DbaScriptsFiles standard();

    // Copies the template to the user's file, creating its folders, when the user has no file yet and
    // the template exists; throws Error when that fails.
    void copyOriginWhenMissing() const;
};

QString GetDBAScriptsFile();
QString GetDBAScriptsOriginFile();
