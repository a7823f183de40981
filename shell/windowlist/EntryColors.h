#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The colours the window list offers for an entry; "Default" is the invalid colour, which stands
// for the system's button face.
struct EntryColor
{
    QString caption;
    QColor color;
};

const QList<EntryColor> &EntryColors();
