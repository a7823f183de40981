#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

// The toolbar set of the main window: which small toolbars are shown, in which order, and where
// separators stand. Kept as "ToolbarButtons.ini" in the settings folder: plain text, one toolbar
// name per line ("ToolBarSeparator" for a separator). The main window owns the toolbars; this is
// the headless part it lays them out from.
namespace ToolbarSet {

inline const QString kSeparator = QStringLiteral("ToolBarSeparator");

// One offered toolbar: its component name and the caption of its first button, which is how the
// preferences lists show it and map it back.
struct Toolbar
{
    QString name;
    QString caption;
};

// Every toolbar of the main window's toolbar area in its built order; the separator last.
const QList<Toolbar> &catalog();
QString captionOf(const QString &name); // empty for an unknown name
QString nameOf(const QString &caption); // empty for an unknown caption

QString GetToolbarSettingsFileName();

// The 21 names shown when there is no file.
QStringList defaultNames();

// The file's lines, or the default set when the file does not exist (an empty file shows nothing).
// Names are returned as stored; unknown ones are left to the layout to skip.
QStringList load(const QString &fileName);
// Written in one piece; a failure is an Error and leaves the old file.
void save(const QString &fileName, const QStringList &names);

// The names the layout shows: the known toolbars and separators, in order.
QStringList shownNames(const QStringList &names);

// The captions of the "Selected Buttons" list for a set, and the names saved back from it.
QStringList selectedCaptions(const QStringList &names);
QStringList namesFromCaptions(const QStringList &captions);
// The captions offered as available: every toolbar not in the set but the separator, sorted.
QStringList availableCaptions(const QStringList &names);

// The image of a toolbar's button, with its grey copy as the disabled image; null for a toolbar
// whose button shows its caption.
QIcon image(const QString &name);

// Disabled buttons show their image in grey: the average of red, green and blue, halved, plus 96.
QColor disabledGrey(const QColor &color);
// The grey copy of a button image. Images are drawn on a fill whose grey becomes transparent, as
// does every pixel that greys to the same value.
QImage disabledImage(const QImage &image);

} // namespace ToolbarSet
