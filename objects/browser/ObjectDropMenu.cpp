#include "objects/browser/ObjectDropMenu.h"

#include "core/editor/EditorHelpers.h"
#include "core/names/ObjectNames.h"
#include "objects/menu/MenuOperationForObjectType.h"
#include "objects/operations/DropTexts.h"
#include "objects/operations/ObjectDdl.h"
#include "platform/editor/Scintilla.h"
#include "shell/connections/WaitCursor.h"
#include "shell/datamodules/SessionRoutines.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

// Inserts at the caret, in the editor's line breaks, and moves the caret behind the text.
void insertAtCaret(QsciScintilla &editor, const QString &text)
{
    QString written = text;
    written.replace(QStringLiteral("\r\n"), EditorLineBreak(editor));
    int line = 0;
    int index = 0;
    editor.getCursorPosition(&line, &index);
    const long position = editor.positionFromLineIndex(line, index);
    editor.insert(written);
    editor.SendScintilla(QsciScintilla::SCI_GOTOPOS, position + long(written.toUtf8().size()));
}

QList<DroppedObject> dropObjects(const QList<TtnData> &nodes)
{
    QList<DroppedObject> objects;
    for (const TtnData &node : nodes)
        objects.append({node.ObjectType, node.ObjectOwner, node.ObjectName});
    return objects;
}

bool isTableOrView(TObjectTypeWj type)
{
    return type == wjTable || type == wjView;
}

} // namespace

DropMenuItems VisibleDropItems(const QList<TtnData> &nodes)
{
    DropMenuItems items;
    for (const TtnData &node : nodes) {
        const TObjectTypeWj type = node.ObjectType;
        const bool tableLike = isTableOrView(type) || type == wjMaterialized_View;
        items.select = items.select || tableLike || CheckMenuItem_QueryPlus(node);
        items.dml = items.dml || isTableOrView(type);
        items.selectIntoLoop = items.selectIntoLoop || tableLike;
        items.sequence = items.sequence || type == wjSequence;
        items.ddl = items.ddl || CheckMenuItem_Open(type);
    }
    return items;
}

QString DropNamesText(const QList<TtnData> &nodes)
{
    QStringList names;
    for (const TtnData &node : nodes) {
        const QString name = CheckMenuItem_CopyOnlyObjName(node.ObjectType) ? node.ObjectName : node.Caption;
        if (name.contains(u'"')) {
            names.append(AnsiUpperCaseForObjNameWithDelimiter(name, u'.', false));
            continue;
        }
        // A blank belongs to the name ("Visitor Log"), so only dots separate its parts.
        QStringList parts = name.split(u'.');
        for (QString &part : parts)
            part = AnsiUpperCaseForObjName(part);
        names.append(parts.join(u'.'));
    }
    return names.join(QStringLiteral(",\r\n"));
}

ObjectDropMenu::ObjectDropMenu(std::function<QList<TtnData>()> selection, QWidget *parent)
    : QObject(parent)
    , m_selection(std::move(selection))
{
    PM_DDsynMemo = new QMenu(parent);
    PM_DDsynMemo->setObjectName(QStringLiteral("PM_DDsynMemo"));
    addItem(QStringLiteral("Name"), "ObjDDName1", [this] { ObjDDName1Click(); });
    PM_DDsynMemo->addSeparator();
    const std::tuple<const char *, const char *, int> statements[] = {
        {"Select", "ObjDDSelect1", DropSelect},
        {"Insert", "ObjDDInsert1", DropInsert},
        {"Update", "ObjDDUpdate1", DropUpdate},
        {"Delete", "ObjDDDelete1", DropDelete},
        {nullptr, nullptr, 0},
        {"Insert && Log Error", "InsertLogError1", DropInsertLogError},
        {"Update && Log Error", "UpdateLogError1", DropUpdateLogError},
        {nullptr, nullptr, 0},
        {"Select Nextval", "ObjDDSelectNextval1", DropSelectNextval},
        {"Select Currval", "ObjDDSelectCurrval1", DropSelectCurrval},
        {nullptr, nullptr, 0},
        {"Select Into", "ObjDDSelectInto1", DropSelectInto},
        {"Select Loop", "ObjDDSelectLoop1", DropSelectLoop},
    };
    for (const auto &[caption, name, kind] : statements) {
        if (!caption) {
            PM_DDsynMemo->addSeparator();
            continue;
        }
        addItem(QString::fromLatin1(caption), name, [this, kind = kind] { SetDDTextFromSelObj(kind); });
    }
    PM_DDsynMemo->addSeparator();
    addItem(QStringLiteral("DDL"), "ObjDDDDL", [this] { ObjDDDDLClick(); });
    connect(PM_DDsynMemo, &QMenu::aboutToShow, this, [this] { PM_DDsynMemoPopup(); });
}

QAction *ObjectDropMenu::addItem(const QString &caption, const char *name, std::function<void()> handler)
{
    QAction *action = PM_DDsynMemo->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, std::move(handler));
    return action;
}

void ObjectDropMenu::popup(QsciScintilla &editor, const QPoint &globalPos)
{
    m_editor = &editor;
    PM_DDsynMemo->popup(globalPos);
}

void ObjectDropMenu::trigger(QsciScintilla &editor, const QString &itemName)
{
    m_editor = &editor;
    if (auto *action = PM_DDsynMemo->findChild<QAction *>(itemName))
        action->trigger();
}

void ObjectDropMenu::PM_DDsynMemoPopup()
{
    const DropMenuItems items = VisibleDropItems(m_selection());
    const auto show = [this](const char *name, bool visible) {
        PM_DDsynMemo->findChild<QAction *>(QString::fromLatin1(name))->setVisible(visible);
    };
    show("ObjDDSelect1", items.select);
    for (const char *name : {"ObjDDInsert1", "ObjDDUpdate1", "ObjDDDelete1", "InsertLogError1", "UpdateLogError1"})
        show(name, items.dml);
    show("ObjDDSelectInto1", items.selectIntoLoop);
    show("ObjDDSelectLoop1", items.selectIntoLoop);
    show("ObjDDSelectNextval1", items.sequence);
    show("ObjDDSelectCurrval1", items.sequence);
    show("ObjDDDDL", items.ddl);
}

void ObjectDropMenu::ObjDDName1Click()
{
    if (m_editor)
        insertAtCaret(*m_editor, DropNamesText(m_selection()));
}

void ObjectDropMenu::ObjDDDDLClick()
{
    if (!m_editor)
        return;
    CheckMainSessionConn_Abort();
    const WaitCursor wait;
    QApplication::processEvents();
    QString text;
    for (const TtnData &node : m_selection())
        text += GetDDLForObj(node.ObjectType, node.ObjectOwner, node.ObjectName, node.ObjectDBLink);
    if (!text.isEmpty() && !m_editor->text().isEmpty())
        text.prepend(QStringLiteral("\r\n"));
    insertAtCaret(*m_editor, text);
}

void ObjectDropMenu::SetDDTextFromSelObj(int kind)
{
    if (!m_editor)
        return;
    const QString text = ::SetDDTextFromSelObj(kind, dropObjects(m_selection()));
    int line = 0;
    int index = 0;
    m_editor->getCursorPosition(&line, &index);
    const QString placed = PlaceDropText(text, m_editor->text(line));
    if (!placed.isEmpty())
        insertAtCaret(*m_editor, placed);
}
