#pragma once

#include "plsql/navigator/CodeNavigatorModel.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLineEdit;
class QMenu;
class QToolButton;
class QTreeView;
class SyntaxEditor;
class TFrmMDIChildWithScript;

// The code navigator of one editor: a search box, the menu button and the tree of the editor's
// declarations. The tree is rebuilt when the declarations' fingerprint changes, at most once a
// second while the text changes, with one refresh when that second ends so that the last edit is
// never missed. A click puts the caret on the declaration, the caret selects the node that holds
// it, hovering highlights the declaration in the editor.
class CodeNavigatorPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRefreshIntervalMs = 1000;
    static constexpr int kFocusDelayMs = 50;

    CodeNavigatorPanel(TFrmMDIChildWithScript &window, SyntaxEditor &editor, const QString &suffix,
                       QWidget *parent = nullptr);

    SyntaxEditor &editor() const { return m_editor; }
    QTreeView &TVCodeNavigator() const { return *m_tree; }
    QLineEdit &ECodeNavigatorSearch() const { return *m_search; }
    QMenu &PMCodeNav() const { return *m_headerMenu; }
    QMenu &PMCodeNavigator() const { return *m_nodeMenu; }
    const CodeNavigatorModel &model() const { return m_model; }
    const QString &fingerprint() const { return m_fingerprint; }
    bool haveInvisibleNodes() const { return m_haveInvisibleNodes; }

    // Without drawTree only the fingerprint is computed, and the tree rebuilt when it changed.
    void RefreshCodeNavigator(bool drawTree);
    // The text changed: a refresh now, or at the end of the second since the last one.
    void analysisFinished();
    // Applies an order chosen in any navigator: cnsNone rebuilds, the others sort.
    void applySort(TCodeNavigatorSort order);
    void ApplyNavigatorFilter();
    // Selects the declaration node around the text position, unless it lies in a collapsed subtree.
    void SetCodeNavigatorSelectedItemsFromTextPos(int textPos);
    // The selected node's data; null when none.
    const CodeNavigatorNode *selectedNode() const;
    // Puts the caret on a node's declaration as a click does.
    void goToNode(int node);

Q_SIGNALS:
    void sortChosen(TCodeNavigatorSort order);
    void hideRequested();
    void testRequested();
    void nodeDoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    QMenu *addSortMenu(QMenu &menu, const char *prefix);
    void addOtherItems(QMenu &menu);
    void mousePressed(QPoint position, Qt::MouseButton button);
    void mouseMoved(QPoint position);
    void removeHighlight();
    void selectDeclaration();
    int nodeAt(QPoint position) const;
    bool hasCollapsedAncestor(int node) const;
    void caretMoved(int line);

    TFrmMDIChildWithScript &m_window;
    SyntaxEditor &m_editor;
    CodeNavigatorModel m_model;
    QLineEdit *m_search;
    QToolButton *m_menuButton;
    QTreeView *m_tree;
    QMenu *m_headerMenu = nullptr;
    QMenu *m_nodeMenu = nullptr;
    QList<QAction *> m_sortItems; // None, Asc, Desc of both menus
    QString m_fingerprint;
    bool m_haveInvisibleNodes = false;
    bool m_moveFromCodeNavigator = false;
    int m_oldLine = -99999;
    QElapsedTimer m_lastRefresh;
    QTimer m_trailingRefresh;
    QTimer m_focusTimer;
    TCodeNavigatorSort m_sort = cnsNone;
};
