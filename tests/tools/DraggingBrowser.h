#pragma once

#include "shell/mainwindow/MainWindowServices.h"

#include <QMimeData>

// The format of a drag of browser nodes in the tool windows' tests.
inline const QString kNodesMime = QStringLiteral("application/x-test-nodes");

// A browser whose drags carry the objects the test sets.
class DraggingBrowser : public NullObjectBrowserPanelServices
{
public:
    bool isObjectDrag(const QMimeData &mime) override { return mime.hasFormat(kNodesMime); }
    QList<ResolvedObject> draggedObjects(const QMimeData &) override { return objects; }
    QList<ResolvedObject> objects;
};
