/*
 * Ties one editor and its declaration tree together in both directions. A text change leads to a
 * throttled refresh, which rebuilds the tree if needed, sorts it, filters it and selects the node
 * at the caret. Mouse events on the tree's viewport pass through the event filter and become caret
 * moves, highlights or the node menu. While a click moves the caret, a flag keeps the caret from
 * selecting a node in turn. Sort, hide and test commands leave as signals, and a chosen order
 * takes effect only through applySort().
 */
#include "plsql/navigator/CodeNavigatorPanel.h"

#include "core/editor/EditorHelpers.h"
#include "platform/editor/EditorBytes.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"
#include "shell/mdichild/ScriptEditorEvents.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QAction *namedAction(QMenu &menu, const QString &text, const QString &name)
{
    QAction *action = menu.addAction(text);
    action->setObjectName(name);
    return action;
}

} // namespace

// The model is a member and also a QObject child of the panel. It is destroyed with the members,
// before the QWidget base deletes its remaining children, so it is not deleted twice.
CodeNavigatorPanel::CodeNavigatorPanel(TFrmMDIChildWithScript &window, SyntaxEditor &editor, const QString &suffix,
                                       QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_editor(editor)
    , m_model(this)
    , m_search(new QLineEdit(this))
    , m_menuButton(new QToolButton(this))
    , m_tree(new QTreeView(this))
{
    setObjectName(QStringLiteral("PanelCodeNavigator") + suffix);
    m_search->setObjectName(QStringLiteral("ECodeNavigatorSearch") + suffix);
    m_search->setPlaceholderText(QStringLiteral("Search..."));
    m_search->setClearButtonEnabled(true);
    // Quotes are refused: names are searched as typed.
    m_search->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"']*")), m_search));
    m_menuButton->setObjectName(QStringLiteral("btnGetCodeNavigatorPopupMenu") + suffix);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setText(QStringLiteral("..."));
    m_tree->setObjectName(QStringLiteral("TVCodeNavigator") + suffix);
    m_tree->setModel(&m_model);
    m_tree->header()->hide();
    // Without tracking, move events arrive only while a button is held, and hovering would
    // highlight nothing.
    m_tree->setMouseTracking(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click is reported through nodeDoubleClicked() and must not open or close the branch
    // as well.
    m_tree->setExpandsOnDoubleClick(false);
    // Mouse events of a scroll area go to its viewport, so a filter on the tree view itself would
    // not see them.
    m_tree->viewport()->installEventFilter(this);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_search, 1);
    header->addWidget(m_menuButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(header);
    layout->addWidget(m_tree, 1);
    createMenus();

    connect(m_search, &QLineEdit::textChanged, this, &CodeNavigatorPanel::ApplyNavigatorFilter);
    connect(m_menuButton, &QToolButton::clicked, this,
            [this] { m_headerMenu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()))); });
    connect(m_tree, &QTreeView::doubleClicked, this, [this] { Q_EMIT nodeDoubleClicked(); });

    m_trailingRefresh.setSingleShot(true);
    // Passing false lets the late refresh end after the fingerprint when no declaration has
    // changed.
    connect(&m_trailingRefresh, &QTimer::timeout, this, [this] { RefreshCodeNavigator(false); });
    m_focusTimer.setSingleShot(true);
    m_focusTimer.setInterval(kFocusDelayMs);
    connect(&m_focusTimer, &QTimer::timeout, this, [this] { m_editor.setFocus(); });
    connect(&m_editor, &QsciScintilla::textChanged, this, &CodeNavigatorPanel::analysisFinished);
    connect(&m_editor, &QsciScintilla::cursorPositionChanged, this, [this](int line, int) { caretMoved(line); });
}

void CodeNavigatorPanel::createMenus()
{
    m_headerMenu = new QMenu(this);
    m_headerMenu->setObjectName(QStringLiteral("PMCodeNav"));
    addSortMenu(*m_headerMenu, "miCNSort");
    connect(namedAction(*m_headerMenu, QStringLiteral("Refresh"), QStringLiteral("miCNRefresh")), &QAction::triggered,
            this, [this] { RefreshCodeNavigator(true); });
    QMenu *changeCase = m_headerMenu->addMenu(QStringLiteral("Change Case"));
    for (const char *text : {"Original", "Uppercase", "Lowercase"})
        changeCase->addAction(QString::fromLatin1(text));
    changeCase->menuAction()->setVisible(false);
    connect(namedAction(*m_headerMenu, QStringLiteral("Expand All"), QStringLiteral("miCNExpandAll")),
            &QAction::triggered, m_tree, &QTreeView::expandAll);
    namedAction(*m_headerMenu, QStringLiteral("Settings..."), QStringLiteral("miCNSettings"))->setVisible(false);
    connect(namedAction(*m_headerMenu, QStringLiteral("Hide Code Navigator"), QStringLiteral("miCNHide")),
            &QAction::triggered, this, &CodeNavigatorPanel::hideRequested);

    m_nodeMenu = new QMenu(this);
    m_nodeMenu->setObjectName(QStringLiteral("PMCodeNavigator"));
    connect(namedAction(*m_nodeMenu, QStringLiteral("Select"), QStringLiteral("CodeNavigatorSelect")),
            &QAction::triggered, this, [this] {
                if (selectedNode())
                    selectDeclaration();
            });
    m_nodeMenu->addSeparator();
    // The edit runs even without a selected node and then acts on the editor's present selection.
    // With a node, its declaration is selected first, so Cut removes all of it and Paste replaces
    // it.
    const auto editAction = [this](const QString &text, const QString &name, void (QsciScintilla::*edit)()) {
        connect(namedAction(*m_nodeMenu, text, name), &QAction::triggered, this, [this, edit] {
            if (selectedNode())
                selectDeclaration();
            (m_editor.*edit)();
        });
    };
    editAction(QStringLiteral("Cut"), QStringLiteral("CodeNavigatorCut"), &QsciScintilla::cut);
    editAction(QStringLiteral("Copy"), QStringLiteral("CodeNavigatorCopy"), &QsciScintilla::copy);
    editAction(QStringLiteral("Paste"), QStringLiteral("CodeNavigatorPaste"), &QsciScintilla::paste);
    m_nodeMenu->addSeparator();
    connect(namedAction(*m_nodeMenu, QStringLiteral("Comment"), QStringLiteral("CodeNavigatorComment")),
            &QAction::triggered, this, [this] {
                if (selectedNode())
                    selectDeclaration();
                m_window.AddComment();
            });
    m_nodeMenu->addSeparator();
    addSortMenu(*m_nodeMenu, "miCodeNavigatorSort");
    connect(namedAction(*m_nodeMenu, QStringLiteral("Expand All"), QStringLiteral("CodeNavigatorExpandall")),
            &QAction::triggered, m_tree, &QTreeView::expandAll);
    m_nodeMenu->addSeparator();
    connect(namedAction(*m_nodeMenu, QStringLiteral("Test"), QStringLiteral("CodeNavigatorTest")), &QAction::triggered,
            this, [this] {
                if (selectedNode())
                    Q_EMIT testRequested();
            });
    QMenu *other = m_nodeMenu->addMenu(QStringLiteral("Other..."));
    connect(namedAction(*other, QStringLiteral("Refresh"), QStringLiteral("CodeNavigatorRefresh")), &QAction::triggered,
            this, [this] { RefreshCodeNavigator(true); });
    namedAction(*other, QStringLiteral("Settings..."), QStringLiteral("CodeNavigatorSettings"))->setVisible(false);
    connect(namedAction(*other, QStringLiteral("Hide Code Navigator"), QStringLiteral("CodeNavigatorHideCodeNavigator")),
            &QAction::triggered, this, &CodeNavigatorPanel::hideRequested);
}

// Adds the three orders as an exclusive group. Choosing one only emits sortChosen(); neither the
// tree nor m_sort changes here.
QMenu *CodeNavigatorPanel::addSortMenu(QMenu &menu, const char *prefix)
{
    QMenu *sort = menu.addMenu(QStringLiteral("Sort"));
    auto *group = new QActionGroup(sort);
    const std::pair<const char *, TCodeNavigatorSort> items[] = {{"None", cnsNone}, {"Asc", cnsAsc}, {"Desc", cnsDesc}};
    for (const auto &[text, order] : items) {
        // The name ends in the order's text, for example "miCNSort" and "Asc" give "miCNSortAsc".
        // applySort() recognises the items by that ending, so the texts here and there must agree.
        QAction *item = namedAction(*sort, QString::fromLatin1(text), QString::fromLatin1(prefix) + QString::fromLatin1(text));
        item->setCheckable(true);
        item->setChecked(order == cnsNone);
        item->setActionGroup(group);
        connect(item, &QAction::triggered, this, [this, order] { Q_EMIT sortChosen(order); });
        m_sortItems.append(item);
    }
    return sort;
}

void CodeNavigatorPanel::RefreshCodeNavigator(bool drawTree)
{
    PlsqlAnalysis *analysis = m_editor.analysis();
    // Started before any early return, so the throttle counts the fingerprint computations too and
    // not just the rebuilds.
    m_lastRefresh.start();
    if (!analysis)
        return;
    QString fingerprint = CodeNavigatorTree::fingerprint(*analysis);
    // Keeping the tree also keeps its expansion and selection. The fingerprint holds no text
    // positions, so the start positions in a kept tree can grow old; mousePressed() checks for
    // that with isStale().
    if (!drawTree && fingerprint == m_fingerprint)
        return;
    m_fingerprint = std::move(fingerprint);
    CodeNavigatorTree tree = CodeNavigatorTree::build(*analysis);
    // Sorted before the model takes it over, so the view goes through one reset and not two.
    tree.sort(m_sort);
    m_model.setTree(std::move(tree), analysis);
    // The model reset has made the view forget its hidden rows. The flag has to agree, or the
    // filter would do needless work and collapse the tree for an empty search text.
    m_haveInvisibleNodes = false;
    ApplyNavigatorFilter();
    if (m_editor.isVisible()) {
        SetCodeNavigatorSelectedItemsFromTextPos(m_editor.caretOffset());
        // The reset cleared the current index, so a valid one here means that the caret's node was
        // just selected.
        if (const QModelIndex current = m_tree->currentIndex(); current.isValid())
            m_tree->scrollTo(current, QAbstractItemView::PositionAtCenter);
    }
}

void CodeNavigatorPanel::analysisFinished()
{
    // A change that comes while the panel is hidden or during bulk editing is dropped and starts
    // no timer.
    if (isHidden() || m_editor.isBulkEditing())
        return;
    // The first change after a quiet second refreshes at once. For example, after a refresh at 0
    // ms, a change at 300 ms starts the timer for 700 ms, a change at 700 ms finds it running, and
    // one refresh at 1000 ms covers both.
    if (!m_lastRefresh.isValid() || m_lastRefresh.elapsed() >= kRefreshIntervalMs) {
        // The interval can run out before the timer's event is handled; stopping it avoids a
        // second refresh right after this one.
        m_trailingRefresh.stop();
        RefreshCodeNavigator(false);
    } else if (!m_trailingRefresh.isActive()) {
        m_trailingRefresh.start(int(kRefreshIntervalMs - m_lastRefresh.elapsed()));
    }
}

void CodeNavigatorPanel::applySort(TCodeNavigatorSort order)
{
    // Stored first, because RefreshCodeNavigator() sorts a new tree by m_sort.
    m_sort = order;
    // Updates the items of both menus, whichever one the order was chosen in. setChecked() does
    // not emit triggered(), so sortChosen() is not sent again.
    for (QAction *item : std::as_const(m_sortItems))
        item->setChecked(item->objectName().endsWith(order == cnsAsc ? QLatin1String("Asc")
                                                     : order == cnsDesc ? QLatin1String("Desc")
                                                                        : QLatin1String("None")));
    // Sorting rearranges the child lists in place and keeps no copy of the analysis order, so only
    // a rebuild brings it back. The rebuild is forced, since the fingerprint has not changed.
    if (order == cnsNone) {
        RefreshCodeNavigator(true);
        return;
    }
    m_model.sort(order);
    m_haveInvisibleNodes = false;
    ApplyNavigatorFilter();
}

void CodeNavigatorPanel::ApplyNavigatorFilter()
{
    const QString text = m_search->text();
    // With nothing to search for and nothing hidden, the branches the user has opened are left
    // alone.
    if (text.isEmpty() && !m_haveInvisibleNodes)
        return;
    const CodeNavigatorTree &tree = m_model.tree();
    const std::vector<bool> visible = tree.visibleFor(text);
    // Repainting waits until all rows are set; otherwise the view could redraw for each of them.
    m_tree->setUpdatesEnabled(false);
    for (size_t n = 0; n < visible.size(); ++n) {
        const QModelIndex index = m_model.indexOfNode(int(n));
        // Set in both directions, so rows hidden by the previous search text come back when they
        // match the new one.
        m_tree->setRowHidden(index.row(), index.parent(), !visible[n]);
    }
    if (text.isEmpty()) {
        m_tree->collapseAll();
        // Reached only if the last search hid something. After a search that matched every node,
        // an emptied box returns early above and the tree stays expanded.
        m_haveInvisibleNodes = false;
    } else {
        m_haveInvisibleNodes = std::find(visible.begin(), visible.end(), false) != visible.end();
        m_tree->expandAll();
        m_tree->scrollToTop();
    }
    m_tree->setUpdatesEnabled(true);
}

// The current index can outlive the selection, so both are checked. The pointer leads into the
// model's tree and is valid only until the next refresh.
const CodeNavigatorNode *CodeNavigatorPanel::selectedNode() const
{
    const int node = m_model.nodeOf(m_tree->currentIndex());
    return node < 0 || !m_tree->selectionModel()->isSelected(m_tree->currentIndex()) ? nullptr
                                                                                     : &m_model.tree().node(node);
}

// Looks at the ancestors only; whether the node itself is expanded does not matter.
bool CodeNavigatorPanel::hasCollapsedAncestor(int node) const
{
    const CodeNavigatorTree &tree = m_model.tree();
    for (int parent = tree.node(node).parent; parent >= 0; parent = tree.node(parent).parent) {
        if (!m_tree->isExpanded(m_model.indexOfNode(parent)))
            return true;
    }
    return false;
}

void CodeNavigatorPanel::SetCodeNavigatorSelectedItemsFromTextPos(int textPos)
{
    PlsqlAnalysis *analysis = m_editor.analysis();
    // During goToNode() the caret move comes from the tree, where the clicked node is already the
    // right one.
    if (m_moveFromCodeNavigator || !analysis)
        return;
    // A selected declaration that still holds the position stays selected. Otherwise a variable
    // picked inside a routine could lose the selection to the routine, which nodeAtTextPos() tests
    // first. Groups are left out because they only borrow their routine's range.
    if (const CodeNavigatorNode *selected = selectedNode(); selected && !selected->group) {
        if (CodeNavigatorTree::GetSelStartFromNode(*selected, *analysis) <= textPos
            && CodeNavigatorTree::GetSelEndFromNode(*selected, *analysis) >= textPos)
            return;
    }
    const int node = m_model.tree().nodeAtTextPos(*analysis, textPos);
    // A node out of sight, in a closed branch or filtered away, leaves the selection as it is.
    if (node < 0 || hasCollapsedAncestor(node))
        return;
    const QModelIndex index = m_model.indexOfNode(node);
    if (m_tree->isRowHidden(index.row(), index.parent()))
        return;
    m_tree->setCurrentIndex(index);
}

void CodeNavigatorPanel::caretMoved(int line)
{
    // Moves within one line are ignored. The line is recorded only when it is acted upon, so a
    // move skipped during bulk editing does not count as seen.
    if (line == m_oldLine || isHidden() || m_editor.isBulkEditing())
        return;
    m_oldLine = line;
    SetCodeNavigatorSelectedItemsFromTextPos(m_editor.caretOffset());
}

int CodeNavigatorPanel::nodeAt(QPoint position) const
{
    return m_model.nodeOf(m_tree->indexAt(position));
}

void CodeNavigatorPanel::goToNode(int node)
{
    PlsqlAnalysis *analysis = m_editor.analysis();
    if (!analysis || node < 0)
        return;
    const int start = CodeNavigatorTree::GetSelStartFromNode(m_model.tree().node(node), *analysis);
    // The unit's own group has no range and gives -1, so clicking it leaves the caret in place.
    if (start < 0)
        return;
    // Placing the caret emits cursorPositionChanged at once, so the flag must be up around the
    // call for caretMoved() to leave the selection alone.
    m_moveFromCodeNavigator = true;
    m_window.editorEvents().setCurrentEditor(m_editor);
    PlaceCaretCentered(m_editor, start);
    m_moveFromCodeNavigator = false;
    // The tree's own click handling would keep the focus.
    m_focusTimer.start();
}

void CodeNavigatorPanel::mousePressed(QPoint position, Qt::MouseButton button)
{
    int node = nodeAt(position);
    if (node < 0)
        return;
    if (m_model.tree().node(node).GotoPos) {
        // The text may have moved since the tree was built, with the next refresh still waiting
        // for its timer or the fingerprint unchanged. Going by the old tree could then reach the
        // wrong declaration.
        if (PlsqlAnalysis *analysis = m_editor.analysis();
            analysis && CodeNavigatorTree::isStale(m_model.tree().node(node), *analysis)) {
            RefreshCodeNavigator(true);
            // The rebuild gives out new node numbers and collapses the branches, so the old number
            // is void. Another node, or none, may now lie under the pointer.
            node = nodeAt(position);
            if (node < 0 || !m_model.tree().node(node).GotoPos)
                return;
            // The reset dropped the selection that eventFilter() had made.
            m_tree->setCurrentIndex(m_model.indexOfNode(node));
        }
        goToNode(node);
    }
    if (button == Qt::RightButton) {
        m_tree->setCurrentIndex(m_model.indexOfNode(node));
        m_nodeMenu->popup(m_tree->viewport()->mapToGlobal(position));
    }
}

void CodeNavigatorPanel::mouseMoved(QPoint position)
{
    const int node = nodeAt(position);
    PlsqlAnalysis *analysis = m_editor.analysis();
    // Groups do not have Light set, so moving onto one takes the previous highlight away.
    if (node < 0 || !analysis || !m_model.tree().node(node).Light) {
        removeHighlight();
        return;
    }
    const CodeNavigatorNode &data = m_model.tree().node(node);
    m_tree->viewport()->setCursor(Qt::PointingHandCursor);
    m_window.editorEvents().setCurrentEditor(m_editor);
    // The end can be INT_MAX for a range that runs past the last token; in a text of 500
    // characters it becomes 500.
    const int end = std::min(CodeNavigatorTree::GetSelEndFromNode(data, *analysis), int(analysis->text().size()));
    m_window.editorEvents().SetHltTokenPoint(m_editor, CodeNavigatorTree::GetSelStartFromNode(data, *analysis), end);
}

void CodeNavigatorPanel::removeHighlight()
{
    m_tree->viewport()->unsetCursor();
    m_window.editorEvents().SetHltTokenPoint(m_editor, -1, -1);
}

// Selects the node's whole range in the editor. A routine's group carries that routine's range, so
// it selects the routine.
void CodeNavigatorPanel::selectDeclaration()
{
    const CodeNavigatorNode *node = selectedNode();
    PlsqlAnalysis *analysis = m_editor.analysis();
    if (!node || !analysis)
        return;
    const int start = CodeNavigatorTree::GetSelStartFromNode(*node, *analysis);
    const int end = std::min(CodeNavigatorTree::GetSelEndFromNode(*node, *analysis), int(analysis->text().size()));
    if (start < 0)
        return;
    // The analysis counts characters while Scintilla counts bytes, so both ends are converted; in
    // UTF-8 an "é" is one character but two bytes. The caret lands on the end, which
    // SetCodeNavigatorSelectedItemsFromTextPos() still counts as inside the node.
    m_editor.SendScintilla(QsciScintilla::SCI_SETSEL, positionFromCharOffset(m_editor, start),
                           positionFromCharOffset(m_editor, end));
    m_editor.setFocus();
}

bool CodeNavigatorPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The view selects the node first, so that the menu's commands see it.
            m_tree->setCurrentIndex(m_tree->indexAt(mouse->position().toPoint()));
            mousePressed(mouse->position().toPoint(), mouse->button());
            // A right press ends here, as the menu has been opened. Other presses go on to the
            // view, which needs them to open and close branches.
            return mouse->button() == Qt::RightButton;
        }
        case QEvent::MouseMove:
            mouseMoved(static_cast<QMouseEvent *>(event)->position().toPoint());
            break;
        case QEvent::Leave:
            removeHighlight();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
