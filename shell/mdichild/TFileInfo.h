#pragma once

#include "core/files/FileChangeWatch.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

class QMdiSubWindow;
class QWidget;

// A file's signature at one moment; a missing file has an empty one.
struct TATFileSimpleRec
{
    bool FExist = false;
    qint64 FSize = 0;
    QDateTime FTimeWr;

    bool operator==(const TATFileSimpleRec &) const = default;
};
TATFileSimpleRec FGetFileRec(const QString &fileName);

// What a window that shows a file's text does for the watch on that file. Index 0 is the window's
// text, index 1 the body of a program unit kept in a second file.
class WatchedFileOwner
{
public:
    virtual ~WatchedFileOwner() = default;
    // The window as the user sees it: its activation checks the files.
    virtual QWidget &watchingWindow() = 0;
    virtual void LoadFromFile(const QString &fileName, int index) = 0;
    // The editor's text, compared with the file by "Differences...".
    virtual QString watchedText(int index) const = 0;
    // Edits not yet saved, which a reload would throw away.
    virtual bool hasUnsavedEdits(int index) const = 0;
};

// Notices that another program changed the file behind a window (and a second file of a program
// unit) and offers to reload it or to compare the two texts. The check runs when the window is
// activated, when the program becomes active again with the window active, and when the file
// watcher reports a write while the window is the active one; never while the program's own file
// dialogs are open. A reload without a question ("Auto reload updated file without a dialog") only
// happens while the window holds no unsaved edits; otherwise the question is asked.
class TFileInfo : public QObject
{
    Q_OBJECT

public:
    explicit TFileInfo(WatchedFileOwner &owner, QObject *parent = nullptr);

    // A new name takes the file as it is now as seen.
    void SetFileName(const QString &fileName);
    void SetFileName2(const QString &fileName);
    const QString &fileName() const { return m_files[0].name; }
    const QString &fileName2() const { return m_files[1].name; }

    // The program itself wrote the file: its new signature counts as seen.
    void FalseChanged();
    void FalseChanged2();

    void CheckForChange();

    // The question: true for "Yes" (reload). Checks stay off while it is open.
    bool ShowDialogFileChanged(const QString &fileName, int index);

private:
    struct Watched
    {
        QString name;
        TATFileSimpleRec seen;
        FileChangeWatch *watch = nullptr;
    };

    void setName(int index, const QString &fileName);
    void DoChanged(int index);
    bool ownerIsActive() const;
    void watchActivation();

    WatchedFileOwner &m_owner;
    Watched m_files[2];
    bool FMonitoring = true;
    bool m_checking = false;
};
