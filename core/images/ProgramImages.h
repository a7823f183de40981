#pragma once

#include <QIcon>
#include <QStyle>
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
// Whether a toolbar command has an image, without reading it.
bool hasCommandImage(const QString &toolbarName);

// The application style's standard picture and the desktop theme's image of a standard name (ours
// where the desktop has no theme or no such image), each read once: the style reads its file and the
// theme searches its folders every time they are asked, and result pages ask for the same few for
// every page and row.
QIcon standardImage(QStyle::StandardPixmap pixmap);
QIcon themeImage(const QString &name);

} // namespace ProgramImages
