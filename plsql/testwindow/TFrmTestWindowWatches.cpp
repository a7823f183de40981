// The test window's watch list: the tree grid of watched variables, its menu, tool bar and drops,
// the refresh at every stop and the row post that assigns and reads a value. Every read and
// assignment runs on the debugger's worker; the rows change on the GUI thread.

#include "plsql/testwindow/TFrmTestWindow.h"

#include "plsql/testwindow/EditorNameDropFilter.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/settings/IniFile.h"
#include "core/settings/PreferenceFiles.h"
#include "core/services/CodeAssistServices.h"
#include "platform/editor/EditorBytes.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"
#include "platform/editor/Scintilla.h"
#include "core/settings/SettingsStore.h"
#include "plsql/testwindow/EllipsisDelegate.h"
#include "plsql/testwindow/TFrmSettingsTypeVariable.h"
#include "plsql/testwindow/WatchListModel.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>

namespace {

// What the declaration of `name` before the stop says of its kind: "name type;" a named type,
// "name tab%rowtype" a row, "name x%type" a named type again; the type text before any "%".
TTWVariableType declaredKind(PlsqlAnalysis &analysis, int stopOffset, const QString &name, QString &typeText)
{
    // The ranges are walked backwards from the one nearest the stop, so of several declarations
    // with the same name the closest one before it decides. In "r emp%rowtype;" the text gathered
    // before the percent sign is "emp" and the result is vtRowType; "n number(10);" gives
    // "number(10)" and vtType. When nothing matches, typeText stays as it was.
    analysis.complete();
    const std::vector<TextRange> &ranges = analysis.ranges();
    for (int range = analysis.nearestRange(stopOffset); range >= 0; --range) {
        const TextRange &declaration = ranges[size_t(range)];
        if (declaration.rule->kind != BlockRuleKind::Variable
            || analysis.tokenText(declaration.firstToken).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A negative lastToken marks a declaration without a known end, which is then read up to
        // the last token of the text.
        const int last = declaration.lastToken < 0 ? int(analysis.tokens().size()) - 1 : declaration.lastToken;
        QStringList type;
        for (int token = declaration.firstToken + 1; token <= last; ++token) {
            const QString text = analysis.tokenText(token).toString();
            if (text == u";") {
                typeText = type.join(QString());
                return vtType;
            }
            if (text == u"%") {
                const QString attribute = token < last ? analysis.tokenText(token + 1).toString().toLower() : QString();
                typeText = type.join(QString());
                return attribute == u"rowtype" ? vtRowType : attribute == u"type" ? vtType : vtUnknown;
            }
            type << text;
        }
        return vtUnknown;
    }
    return vtUnknown;
}

} // namespace

namespace {

const QString kStoreSection = QStringLiteral("FrmTestWindow");
const QString kFormatColumnKey = QStringLiteral("miWatchListFormat1");

} // namespace

// Whether the watch grid shows its Format column is kept among the windows' stored properties.
bool TFrmTestWindow::formatColumnShown()
{
    try {
        // A missing key counts as "1", and only a stored "0" hides the column.
        return IniFile::load(GetPropStorageFileName()).value(kStoreSection, kFormatColumnKey, QStringLiteral("1")) != u"0";
    } catch (const Error &) {
        return true; // an unreadable store leaves the default
    }
}

void TFrmTestWindow::storeFormatColumnShown(bool shown)
{
    ChangePropStorage([shown](IniFile &ini) {
        ini.setValue(kStoreSection, kFormatColumnKey, shown ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

// Builds the grid, its menu and tool bar and puts them beside the call stack in one splitter.
// Edits in the grid come back through rowPosted to MT_WatchListBeforePost, while the menu, the
// buttons and the drops go through addWatch and deleteWatchRows.
QWidget *TFrmTestWindow::createWatchListPage()
{
    m_watchModel = new WatchListModel(m_watchList, this);
    connect(m_watchModel, &WatchListModel::rowPosted, this, &TFrmTestWindow::MT_WatchListBeforePost);

    DBGridWatchList = new QTreeView;
    DBGridWatchList->setObjectName(QStringLiteral("DBGridWatchList"));
    DBGridWatchList->setModel(m_watchModel);
    DBGridWatchList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridWatchList->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridWatchList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    DBGridWatchList->setAllColumnsShowFocus(true);
    DBGridWatchList->header()->setStretchLastSection(false);
    DBGridWatchList->header()->setSectionResizeMode(WatchListModel::VarValue, QHeaderView::Stretch);
    DBGridWatchList->setColumnWidth(WatchListModel::CheckedVar, 40);
    DBGridWatchList->setColumnWidth(WatchListModel::VarName, 150);
    auto *valueDelegate = new EllipsisDelegate(DBGridWatchList);
    DBGridWatchList->setItemDelegateForColumn(WatchListModel::VarValue, valueDelegate);
    connect(valueDelegate, &EllipsisDelegate::ellipsisClicked, this,
            [this](const QModelIndex &index) { DBGridWatchListColumns2EditButtonClick(m_watchModel->listIndex(index)); });
    DBGridWatchList->setItemDelegateForColumn(WatchListModel::Format, new WatchFormatDelegate(DBGridWatchList));
    DBGridWatchList->setAcceptDrops(true);
    // An item view receives drag and drop events on its viewport, so the filter has to sit there
    // and not on the view.
    DBGridWatchList->viewport()->installEventFilter(new EditorNameDropFilter(this, [this](const QString &name) { addWatch(name); }));

    PMWatchList = new QMenu(this);
    PMWatchList->setObjectName(QStringLiteral("PMWatchList"));
    const auto item = [this](const char *name, const QString &caption, auto handler) {
        QAction *action = PMWatchList->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    item("Insert2", QStringLiteral("Add Variable"), [this] { addWatch({}); });
    // Without a current row the index is -1, which deleteWatchRows drops.
    item("DeleteVariable1", QStringLiteral("Delete Variable"), [this] { deleteWatchRows({m_watchModel->listIndex(DBGridWatchList->currentIndex())}); });
    item("DeleteAllVaribales1", QStringLiteral("Delete All Variables"), [this] {
        if (UserQ(QStringLiteral("Delete All Variables?"))) {
            // The rows are changed directly here, so the model has to be told by a reload before
            // the grid reads them again.
            m_watchList.rows().clear();
            m_watchModel->reload();
        }
    });
    item("SetValue1", QStringLiteral("Set Value"), [this] { SetValue1Click(); });
    miWatchListFormat1 = item("miWatchListFormat1", QStringLiteral("Show column \"Format\""), [this] {
        // Qt switches a checkable action before it emits triggered, so isChecked() already gives
        // the new state. The handler reads the member when it runs, by which time the assignment
        // from item() is done.
        DBGridWatchList->setColumnHidden(WatchListModel::Format, !miWatchListFormat1->isChecked());
        storeFormatColumnShown(miWatchListFormat1->isChecked());
    });
    miWatchListFormat1->setCheckable(true);
    // setChecked() emits toggled but not triggered, so restoring the state does not write it back
    // to the store. The column must therefore be hidden explicitly on the next line.
    miWatchListFormat1->setChecked(formatColumnShown());
    DBGridWatchList->setColumnHidden(WatchListModel::Format, !miWatchListFormat1->isChecked());
    DBGridWatchList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridWatchList, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        // The position arrives in viewport coordinates. It is kept in the window's coordinates for
        // the set-value panel, while the popup needs it in global ones.
        m_watchMenuPoint = DBGridWatchList->viewport()->mapTo(this, position);
        PMWatchList->popup(DBGridWatchList->viewport()->mapToGlobal(position));
    });

    auto *tools = new QToolBar;
    tools->setOrientation(Qt::Vertical);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *add = tools->addAction(QStringLiteral("+"));
    add->setObjectName(QStringLiteral("tbAddVariable"));
    add->setToolTip(QStringLiteral("Add variable"));
    connect(add, &QAction::triggered, this, [this] {
        addWatch({});
        DBGridWatchList->setFocus();
    });
    QAction *remove = tools->addAction(QStringLiteral("-"));
    remove->setObjectName(QStringLiteral("tbDelVariable"));
    remove->setToolTip(QStringLiteral("Delete variable"));
    connect(remove, &QAction::triggered, this, [this] {
        std::vector<int> rows;
        for (const QModelIndex &index : DBGridWatchList->selectionModel()->selectedRows())
            rows.push_back(m_watchModel->listIndex(index));
        // With no selected rows the button falls back to the current row; if that is missing too,
        // deleteWatchRows gets only -1 and does nothing.
        if (rows.empty())
            rows.push_back(m_watchModel->listIndex(DBGridWatchList->currentIndex()));
        deleteWatchRows(rows);
    });

    auto *watchPanel = new QWidget;
    auto *layout = new QHBoxLayout(watchPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(DBGridWatchList);

    SplitterCallStack = new QSplitter(Qt::Horizontal);
    SplitterCallStack->setObjectName(QStringLiteral("TSWatchList"));
    SplitterCallStack->addWidget(watchPanel);
    SplitterCallStack->addWidget(createCallStackPage());
    // Halves: a call stack row names its unit and line.
    SplitterCallStack->setStretchFactor(0, 1);
    SplitterCallStack->setStretchFactor(1, 1);
    return SplitterCallStack;
}

// To be called after rows were added, removed or replaced. The current row is not restored here:
// callers that need it select it again by ID afterwards.
void TFrmTestWindow::watchesReplaced()
{
    m_watchModel->reload();
    DBGridWatchList->expandAll();
}

// An unknown or empty ID that yields no valid index leaves the current row as it is.
void TFrmTestWindow::selectWatch(const QString &id)
{
    const QModelIndex index = m_watchModel->indexOfListRow(m_watchList.indexOfId(id));
    if (index.isValid())
        DBGridWatchList->setCurrentIndex(index);
}

// Appends a row, makes it current and returns its list index. An empty name gives a blank row for
// the user to fill in, and nothing is read for it yet.
int TFrmTestWindow::addWatch(const QString &name)
{
    const int row = m_watchList.append(name);
    watchesReplaced();
    selectWatch(m_watchList.rows()[size_t(row)].ID);
    // The empty previous value makes the post read the variable instead of assigning to it, as
    // long as the new row holds no value.
    if (!name.isEmpty())
        MT_WatchListBeforePost(row, QString());
    return row;
}

// Takes list indexes in any order, with duplicates and -1 allowed. {2, -1, 5, 2} becomes {5, 2}:
// sorting brings duplicates together for std::unique, and removing from the highest index down
// keeps the remaining lower indexes valid.
void TFrmTestWindow::deleteWatchRows(std::vector<int> rows)
{
    std::erase(rows, -1);
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return;
    for (const int row : rows)
        m_watchList.removeAt(row);
    watchesReplaced();
}

// Gives the unit of the current debug page, or nothing when the editor has no page or the page's
// nameSpace is not positive. The methods that read or assign call it on the GUI thread and copy
// the result into the worker's job, which therefore never touches the widgets for it.
std::optional<DebugUnitRef> TFrmTestWindow::currentDebugUnit() const
{
    const DebugPage *page = pageOfEditor(*debugPageEditor(PCDebug->currentIndex()));
    if (!page || page->nameSpace <= 0)
        return std::nullopt;
    return DebugUnitRef{page->nameSpace, page->owner, page->name};
}

// Works in two steps: beginRefresh prepares the rows and a request on the GUI thread, then the
// worker reads the values into a result that applyRefresh puts into the rows. Nothing happens when
// the preference is off or the list is empty.
void TFrmTestWindow::RefreshVariablesValues()
{
    if (!Preferences().boolean(QStringLiteral("CBUpdateWatchesVariablesAfterEachStep")) || m_watchList.rows().empty())
        return;
    // The current row is remembered by ID, because the reload may not keep the grid's own current
    // index.
    const QString currentId = currentWatchId();
    const WatchRefreshRequest request = m_watchList.beginRefresh();
    watchesReplaced();
    selectWatch(currentId);
    // With no entries, identifiers or collections to read, the worker is not called at all.
    if (request.entries.isEmpty() && request.identifiers.isEmpty() && request.collections.empty())
        return;
    // The result is shared by both lambdas: the worker fills it, and the callback reads it after
    // the job has ended.
    auto result = std::make_shared<WatchRefreshResult>();
    const auto unit = currentDebugUnit();
    m_debug->inspect([request, result, unit](const DebugServerCalls &calls) { *result = ReadWatchRefresh(WatchReads(calls, unit), request); },
                     [this, result](const DebugWorker::Outcome &outcome) {
                         // After a failure the rows stay as beginRefresh left them.
                         if (outcome.failed()) {
                             ShowErrorMsg(outcome.error);
                             return;
                         }
                         // Asked again and not taken from before the read, since the user may have
                         // moved to another row while the worker was busy.
                         const QString current = currentWatchId();
                         m_watchList.applyRefresh(*result);
                         watchesReplaced();
                         selectWatch(current);
                         m_lastWatchRoundTrips = result->roundTrips;
                     });
}

QString TFrmTestWindow::currentWatchId() const
{
    const int row = m_watchModel->listIndex(DBGridWatchList->currentIndex());
    return row < 0 ? QString() : m_watchList.rows()[size_t(row)].ID;
}

// Passes on what inspect returns, which GetVariableHint hands to its own caller. The value and the
// error reach read together in the callback; callers must look at the error first, and an empty
// one means the value can be used.
bool TFrmTestWindow::GetVariableValueFromScript(const QString &name, const QString &format, ValueRead read)
{
    auto value = std::make_shared<QString>();
    const auto unit = currentDebugUnit();
    return m_debug->inspect([name, format, unit, value](const DebugServerCalls &calls) { *value = WatchReads(calls, unit).readValue(name, format); },
                            [value, read = std::move(read)](const DebugWorker::Outcome &outcome) { read(*value, outcome.error); });
}

// The read back takes place only when readBack is set and the name is watched. Otherwise the ID
// stays empty and assignAndRead just assigns.
void TFrmTestWindow::SetVariableNewValue(const QString &name, const QString &value, bool readBack)
{
    const int watched = readBack ? m_watchList.indexOfName(name) : -1;
    const QString id = watched < 0 ? QString() : m_watchList.rows()[size_t(watched)].ID;
    const QString format = watched < 0 ? QString() : m_watchList.rows()[size_t(watched)].Format;
    assignAndRead(name, value, id, format);
}

// Assigns and, for a non-empty watchId, reads the variable again in the same job, so the read sees
// the outcome of this assignment. The row is passed by ID and not by index, because rows can be
// added or deleted before the callback runs.
void TFrmTestWindow::assignAndRead(const QString &name, const QString &value, const QString &watchId, const QString &format)
{
    auto code = std::make_shared<int>(0);
    auto readBack = std::make_shared<QString>();
    const auto unit = currentDebugUnit();
    const bool read = !watchId.isEmpty();
    m_debug->inspect(
        [=](const DebugServerCalls &calls) {
            const WatchReads reads(calls, unit);
            *code = reads.assign(name, value);
            if (read)
                *readBack = reads.readValue(name, format);
        },
        [this, code, readBack, watchId, read](const DebugWorker::Outcome &outcome) {
            if (outcome.failed()) {
                ShowErrorMsg(outcome.error);
                return;
            }
            // The value read back shows whether the assignment took place.
            if (read)
                storeWatchValue(watchId, *readBack);
            // Reported after the row was updated, so the grid already shows the value that really
            // stands in the variable when the message appears.
            if (*code == 5)
                ShowErrorMsg(QStringLiteral("Illegal value."));
        });
}

// The row may have been deleted while the value was being read; its value is then dropped. On
// success only this row is announced as changed, so the grid keeps its current row without a full
// reload.
void TFrmTestWindow::storeWatchValue(const QString &watchId, const QString &value)
{
    const int row = m_watchList.indexOfId(watchId);
    if (row < 0)
        return;
    m_watchList.rows()[size_t(row)].VarValue = value;
    m_watchModel->rowChanged(row);
}

// Chooses what a posted row needs, and only while the run is stopped. A blank name or an unchecked
// row loses its value, a changed value is assigned, and anything else is read afresh. If the value
// was "5" and is now "7", 7 is assigned and read back; if only the name or format changed, the
// value is read.
void TFrmTestWindow::MT_WatchListBeforePost(int row, const QString &valueBefore)
{
    if (!m_debug->isStopped())
        return;
    TestWatchRow &watch = m_watchList.rows()[size_t(row)];
    if (watch.VarName.trimmed().isEmpty() || !watch.CheckedVar) {
        watch.VarValue.clear();
        m_watchModel->rowChanged(row);
        return;
    }
    // The callbacks get the ID and not the reference, which would dangle if the list changed
    // before they run.
    const QString id = watch.ID;
    if (watch.VarValue != valueBefore) {
        assignAndRead(watch.VarName.trimmed(), watch.VarValue, id, watch.Format);
        return;
    }
    GetVariableValueFromScript(watch.VarName.trimmed(), watch.Format, [this, id](const QString &value, const QString &error) {
        if (!error.isEmpty())
            ShowErrorMsg(error);
        else
            storeWatchValue(id, value);
    });
}

// Opens either the settings dialog for structured variables or a plain text editor for the value.
// Own settings on the row take precedence, then a value shown as a collection; only when neither
// applies is the declaration in the source consulted.
void TFrmTestWindow::DBGridWatchListColumns2EditButtonClick(int row)
{
    if (row < 0 || row >= int(m_watchList.rows().size()))
        return;
    const TestWatchRow &watch = m_watchList.rows()[size_t(row)];
    TTWVariableType kind = !watch.ExtVarSettings.isEmpty() ? vtAny : watch.VarValue == u"(Collection)" ? vtCollection : vtUnknown;
    QString typeText;
    SyntaxEditor *editor = CurrentDebugEditor ? CurrentDebugEditor : SMSQLWin;
    // The lookup needs an analysis and a non-negative current line; without them the kind stays
    // unknown and typeText empty.
    if (kind == vtUnknown && editor->analysis() && FCurrentLine >= 0)
        kind = declaredKind(*editor->analysis(), charOffsetFromLineColumn(*editor, {FCurrentLine + 1, 1}), watch.VarName.trimmed(), typeText);
    // A value of "(Not a variable)" opens the dialog even when no kind was found, because there is
    // no text worth editing.
    if (watch.VarValue == u"(Collection)" || watch.VarValue == u"(Not a variable)" || kind != vtUnknown) {
        if (ShowFrmSettingsTypeVariable(m_watchList, row, kind, typeText, this)) {
            // The dialog works on the list itself, so the grid is reloaded first; the refresh
            // after it still depends on the preference for updating watches.
            watchesReplaced();
            RefreshVariablesValues();
        }
        return;
    }
    QString text = watch.VarValue;
    if (!CodeAssist::get().ShowTextEditor(text, 430, false))
        return;
    const QModelIndex value = m_watchModel->indexOfListRow(row, WatchListModel::VarValue);
    // Goes through the model with the edit role, the way an edit in the grid's cell does, rather
    // than writing to the row directly.
    m_watchModel->setData(value, text, Qt::EditRole);
}
