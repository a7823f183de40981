#pragma once

#include "core/services/CodeAssistServices.h"

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class SyntaxEditor;
class TFrmMDIChildWithScript;

// The context menu every editor of a script window shares (`PMForText`). When it opens, the word
// under the caret is resolved to a database object (a synonym to its target, the synonym kept
// aside) and only the operations that apply to that kind show; the clipboard, selection, window
// kind, bookmark and zoom commands follow the editor.
class EditorContextMenu : public QObject
{
    Q_OBJECT

public:
    explicit EditorContextMenu(TFrmMDIChildWithScript &window);

    QMenu &menu() const { return *PMForText; }
    // Prepares the menu for the editor on the word at its caret, opened at the character offset
    // (-1 at the caret).
    void PMForTextPopup(SyntaxEditor &editor, int offset);
    // Prepares and shows it.
    void popup(SyntaxEditor &editor, QPoint globalPosition, int offset);

    // The object resolved when the menu last opened, and the synonym it was reached through.
    const ResolvedObject &selectedObject() const { return m_selected; }
    const QString &selectedObjectTypeStr() const { return FSelectedObjectTypeStr; }
    const ResolvedObject &selectedSynonym() const { return m_synonym; }

    QAction *item(const QString &objectName) const;

private:
    // The selected object as the messages name it.
    QString selectedName() const;
    void build();
    void resolveObject(SyntaxEditor &editor, int offset);
    void showObjectItems(SyntaxEditor &editor, int offset);

    void openObject(bool readOnly);
    void queryObject(bool readOnly);
    // The SQL of a host-language string in the clipboard (quotes and concatenation removed).
    void pasteFromHostLanguage();
    void selectQuery();
    void explainPlan();
    void openSynonym();
    void findUsage();
    void links();
    void deleteAllRecords();
    void truncate(bool cascade);
    void ddlTo(const QString &target);
    void dbmsMetadata(bool xml);
    void renameObject();
    void analyze();
    void rebuild();
    void drop(const ResolvedObject &object, const QString &typeText, bool purge);
    void addDebugInformation(const QString &only);

    TFrmMDIChildWithScript &m_window;
    QMenu *PMForText;
    QPointer<SyntaxEditor> m_editor;
    ResolvedObject m_selected;
    QString FSelectedObjectTypeStr;
    ResolvedObject m_synonym;
};
