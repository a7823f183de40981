#pragma once

#include "core/objects/TtnData.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class QsciScintilla;

// Which items of the drop menu apply to the dropped nodes.
struct DropMenuItems
{
    bool select = false;
    bool dml = false; // Insert, Update, Delete and the two "Log Error" forms
    bool selectIntoLoop = false;
    bool sequence = false;
    bool ddl = false;
};
DropMenuItems VisibleDropItems(const QList<TtnData> &nodes);

// "Name" text of the nodes: each node's name (a column's bare name), dot-separated parts upper-cased or
// quoted, one per line, separated by commas.
QString DropNamesText(const QList<TtnData> &nodes);

// The menu `PM_DDsynMemo` that pops up where browser nodes are dropped on an editor; its items put names,
// statements or DDL of the browser's selected nodes at that editor's caret.
class ObjectDropMenu : public QObject
{
    Q_OBJECT

public:
    ObjectDropMenu(std::function<QList<TtnData>()> selection, QWidget *parent);

    QMenu *PM_DDsynMemo = nullptr;

    void popup(QsciScintilla &editor, const QPoint &globalPos);
    // Runs an item on the editor without showing the menu.
    void trigger(QsciScintilla &editor, const QString &itemName);

private:
    void PM_DDsynMemoPopup();
    void ObjDDName1Click();
    void ObjDDDDLClick();
    void SetDDTextFromSelObj(int kind);
    QAction *addItem(const QString &caption, const char *name, std::function<void()> handler);

    std::function<QList<TtnData>()> m_selection;
    QPointer<QsciScintilla> m_editor;
};
