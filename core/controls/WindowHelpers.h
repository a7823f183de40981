#pragma once

#include <QList>
#include <QString>

class IniFile;
class QAction;
class QObject;
class QWidget;

// Helpers windows apply to their widgets, forms and actions, so that every window behaves the same.

// True when the widget exists, is shown and enabled, and so is every parent up the chain.
bool ControlIsVisible(const QWidget *c);

// When the widget exists and is visible: repaints it and each visible widget among its direct children.
void InvalidateAllControlForWinControl(QWidget *AControl);

// Walks the object and all its children: data sets are skipped with what they hold; combo and check
// boxes are disabled for read-only and enabled otherwise; editors, grids and every other object with a
// Boolean "readOnly" property follow Value. A grid made editable again gets back the edit triggers it
// had before.
void SetReadOnly(QObject &Component, bool Value);

// Stops the widget's window from repainting while the outermost lock lasts; locks nest.
void LockWindow(QWidget &Ctrl);
// Ends one lock; the last one repaints.
void UnLockWindow(QWidget &Ctrl);
int WindowLockCount();

// Switches off every enabled action (at most 32) and remembers which were on, bit i for action i.
void ActionsStateSaveAndDisable(const QList<QAction *> &ActList, quint64 &ActListStates);
// Switches on the actions whose bit is set; the others stay as they are.
void ActionsStateLoadAndEnable(const QList<QAction *> &ActList, quint64 ActListStates);

// Writes Top, Left, Width and Height of the form into its section (its object name) of the INI file.
void SaveFormSizeAndPosition(const QWidget &AForm, const QString &AFileName);
// The same into an INI file held in memory.
void SaveFormSizeAndPosition(const QWidget &AForm, IniFile &ini);
// Reads them back (each defaulting to the form's current value); a form never saved is centred on
// `mainWindow`.
void LoadFormSizeAndPosition(QWidget &AForm, const QString &AFileName, const QWidget &mainWindow);

// Toggles full screen of the main window: entering remembers whether it was maximized; leaving
// restores the normal or maximized window.
void ChangeAppFullScreenMode(QWidget &mainWindow);
bool IsAppFullScreen();
