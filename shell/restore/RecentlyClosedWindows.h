#pragma once

#include <QList>
#include <QString>

// One recently closed window: the file in the settings folder that keeps its text, its kind
// ("SQL Window", ...) and its caption.
struct ClosedWindowEntry
{
    QString fileName;
    QString kind;
    QString caption;

    bool operator==(const ClosedWindowEntry &) const = default;
};

// The recently closed windows: "SavedScriptsOnCloseWindow.dat" in the folder lists them newest
// first, one "file;kind;caption" a line, and each text lies beside it in a file named by a new GUID
// ("<32 hex digits>.dat"). Only names of that form are ever read or deleted, whatever the list says.
class RecentlyClosedWindows
{
public:
    // Texts shorter than this are not kept.
    static constexpr int MinTextLength = 10;

    explicit RecentlyClosedWindows(QString folder);

    QString GetSaveScriptOnCloseWindowFileName() const;
    static bool isTextFileName(const QString &fileName);

    // The first `limit` entries; lines that are no entry are skipped. Throws Error when the list
    // cannot be read.
    QList<ClosedWindowEntry> entries(int limit) const;
    // Keeps the text as the newest entry; the oldest entries and their files go while the list holds
    // `keep` or more. Texts shorter than MinTextLength are not kept. Throws Error.
    void SaveScriptOnCloseWindow(const QString &kind, const QString &caption, const QString &text, int keep);
    // The entry's text. Throws Error "File not found." when its file is missing or misnamed.
    QString readText(const ClosedWindowEntry &entry) const;

private:
    QStringList readLines() const;

    QString m_folder;
};
