#pragma once

#include <QIcon>
#include <QList>
#include <QString>

// The program's one image list. The object pictures sit at the indexes that GetObjectDefImageIndex
// and the browser folders use, drawn from our own SVG set (":/icons/objects"); a state (invalid,
// disabled, locked, expired) is the kind's picture with a mark. The commands take the desktop
// theme's image of their standard name, and our own (":/icons/commands") where the theme has none.
// GUI thread only.
namespace ProgramImages {

// The picture at an index of the object image list; a null icon for indexes without one (-1).
QIcon objectImage(int imageIndex);
// Every index that has a picture, ascending.
QList<int> objectImageIndexes();

// The image of a toolbar command ("ToolBarExecute"); a null icon for names without one.
QIcon commandImage(const QString &toolbarName);

} // namespace ProgramImages
