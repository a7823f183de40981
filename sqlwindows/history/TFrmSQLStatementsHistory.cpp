/*
 * Builds the history window around its SQLStatementsHistory, whose table the grid shows directly,
 * so filter, search and deletion act on that table and not on the widgets. Buttons, popup menu,
 * double-click and Enter lead to the same commands, which read the current entry and pass it to a
 * new SQL window, the active editor or the clipboard. The constructor connects the signals, starts
 * the background load and then applies the stored column layout. The destructor writes the layout
 * and the history back.
 */
#include "sqlwindows/history/TFrmSQLStatementsHistory.h"

#include "core/controls/GridColumnLayout.h"
#include "core/errors/Error.h"
#include "core/files/BookkeepingFiles.h"
#include "core/files/WholeFile.h"
#include "core/messages/Messages.h"
#include "core/preferences/ViewPreferences.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/SqlWindowServices.h"
#include "core/settings/IniFile.h"
#include "core/settings/PreferenceFiles.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridCsvText.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "shell/mainwindow/TFrmMain.h"

// QScintilla's headers use the plain signal and slot keywords, which this project switches off.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString LayoutSection = QStringLiteral("FrmSQLStatementsHistory.DBGridSQLStatementsHistory");

// Field order is also the order of the header's logical sections. Loading and saving the layout
// both pass this list, so that they mean the same columns.
QStringList fieldNames(const DataSet &table)
{
    QStringList names;
    for (int field = 0; field < table.fieldCount(); ++field)
        names.append(table.field(field).name());
    return names;
}

// The line break of the editor's own mode, for the breaks that Insert puts around a statement.
QString eolOf(const QsciScintilla &editor)
{
    switch (editor.eolMode()) {
    case QsciScintilla::EolWindows: return QStringLiteral("\r\n");
    case QsciScintilla::EolMac: return QStringLiteral("\r");
    default: return QStringLiteral("\n");
    }
}

// Null when there is no main window; Insert and Replace test for it and then do nothing.
QsciScintilla *activeEditor()
{
    return FrmMain ? FrmMain->GetGlobActiveSynMemo() : nullptr;
}

} // namespace

TFrmSQLStatementsHistory::TFrmSQLStatementsHistory(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmSQLStatementsHistory"));
    setWindowTitle(QStringLiteral("SQL Statements History"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(createTopPanel());
    ESearch = new QLineEdit(this);
    ESearch->setObjectName(QStringLiteral("ESearch"));
    ESearch->setPlaceholderText(QStringLiteral("Search"));
    ESearch->setClearButtonEnabled(true);
    connect(ESearch, &QLineEdit::textChanged, this, [this](const QString &text) { m_history.setSearchText(text); });
    layout->addWidget(ESearch);
    createGrid();
    layout->addWidget(DBGridSQLStatementsHistory, 1);
    LStatus = new QLabel(QStringLiteral("A statement of this run set a password: the history keeps it masked as ********."), this);
    LStatus->setObjectName(QStringLiteral("LStatus"));
    LStatus->setWordWrap(true);
    LStatus->hide();
    layout->addWidget(LStatus);
    createPopupMenu();

    connect(&m_history, &SQLStatementsHistory::passwordsMasked, LStatus, &QWidget::show);
    // Queued, so that the message appears only after the code that took the load has returned, and
    // not in the middle of a command that had to wait for it.
    connect(&m_history, &SQLStatementsHistory::loadFailed, this,
            [](const QString &message) { ShowErrorMsg(message); }, Qt::QueuedConnection);
    m_history.startLoad(SQLStatementsHistory::GetXMLFileName());
    // Comes after createGrid, whose column order and widths are the defaults that a stored layout
    // overrides.
    loadLayout();
}

TFrmSQLStatementsHistory::~TFrmSQLStatementsHistory()
{
    // Both saves belong in the destructor's body: m_history and the child widgets are destroyed
    // only after it.
    saveLayout();
    // saveIfChanged waits for a load or background write still going, so closing the window can
    // take as long as that file work.
    BookkeepingFiles::write(QStringLiteral("The statement history"),
                            [this] { m_history.saveIfChanged(SQLStatementsHistory::GetXMLFileName()); });
}

QWidget *TFrmSQLStatementsHistory::createTopPanel()
{
    auto *panel = new QWidget(this);
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    const auto addButton = [this, buttons](const QString &caption, void (TFrmSQLStatementsHistory::*command)()) {
        auto *button = new QPushButton(caption, this);
        // Keeps Enter from pressing one of these buttons should the window sit in a dialog.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, command);
        buttons->addWidget(button);
    };
    addButton(QStringLiteral("Cleanup"), &TFrmSQLStatementsHistory::Cleanup);
    addButton(QStringLiteral("Insert"), &TFrmSQLStatementsHistory::Insert);
    addButton(QStringLiteral("Clipboard"), &TFrmSQLStatementsHistory::CopyStatement);
    addButton(QStringLiteral("Replace"), &TFrmSQLStatementsHistory::Replace);
    addButton(QStringLiteral("New Tab"), &TFrmSQLStatementsHistory::NewTab);
    addButton(QStringLiteral("Delete"), &TFrmSQLStatementsHistory::DeleteStatement);
    buttons->addStretch();
    rows->addLayout(buttons);

    auto *options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("Double-click:"), this));
    CBDoubleClickSQLHistoryGrid = new QComboBox(this);
    CBDoubleClickSQLHistoryGrid->setObjectName(QStringLiteral("CBDoubleClickSQLHistoryGrid"));
    // DoubleClickCommand acts on the index, 0 for "New Tab" to 3 for "Clipboard", so a change of
    // order here needs the same change there.
    CBDoubleClickSQLHistoryGrid->addItems({QStringLiteral("New Tab"), QStringLiteral("Insert"),
                                           QStringLiteral("Replace"), QStringLiteral("Clipboard")});
    options->addWidget(CBDoubleClickSQLHistoryGrid);
    const auto addKind = [this, options](const QString &caption) {
        auto *box = new QCheckBox(caption, this);
        // Matches the defaults of StatementKinds: everything is shown until a box is clicked.
        box->setChecked(true);
        connect(box, &QCheckBox::clicked, this, &TFrmSQLStatementsHistory::kindClicked);
        options->addWidget(box);
        return box;
    };
    CBSelect = addKind(QStringLiteral("Select"));
    CBPLSQL = addKind(QStringLiteral("PL/SQL"));
    CBDML = addKind(QStringLiteral("DML"));
    CBOther = addKind(QStringLiteral("Other"));
    options->addStretch();
    rows->addLayout(options);
    return panel;
}

void TFrmSQLStatementsHistory::createGrid()
{
    MemTable &table = m_history.MT_SQLStatements;
    // The full statement can run over many lines and up to 64000 characters, so the grid shows
    // StatementForShow in its place, labelled "Statement" below. The hidden fields still serve the
    // commands, the filter and the sort order.
    for (const char *hidden : {"ID", "Statement", "StartTimeCardinal", "SQLType"})
        table.fieldByName(QString::fromLatin1(hidden)).setVisible(false);
    table.fieldByName(QStringLiteral("StartTime")).setDisplayLabel(QStringLiteral("Last Executed"));
    table.fieldByName(QStringLiteral("StatementForShow")).setDisplayLabel(QStringLiteral("Statement"));
    table.fieldByName(QStringLiteral("ExecutionTime")).setDisplayLabel(QStringLiteral("Execution Time (sec)"));
    for (int field = 0; field < table.fieldCount(); ++field)
        table.field(field).setReadOnly(true);

    DBGridSQLStatementsHistory = new DataGrid(this);
    DBGridSQLStatementsHistory->setObjectName(QStringLiteral("DBGridSQLStatementsHistory"));
    DBGridSQLStatementsHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridSQLStatementsHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The header moves and the column width below need the columns that this call brings in.
    DBGridSQLStatementsHistory->setDataSet(&table);
    // Shown in the order "Last Executed", "Statement", "Execution Time (sec)", "Connection".
    QHeaderView &header = *DBGridSQLStatementsHistory->horizontalHeader();
    const QStringList order{QStringLiteral("StartTime"), QStringLiteral("StatementForShow"),
                            QStringLiteral("ExecutionTime"), QStringLiteral("Connection")};
    // moveSection counts in visual positions, and each move shifts other columns, so the current
    // position is asked for anew every time. The four columns end up at 0 to 3.
    for (int visual = 0; visual < order.size(); ++visual)
        header.moveSection(header.visualIndex(table.fieldByName(order.at(visual)).index()), visual);
    header.setStretchLastSection(true);
    DBGridSQLStatementsHistory->setColumnWidth(table.fieldByName(QStringLiteral("StatementForShow")).index(), 400);
    const int shown = table.fieldByName(QStringLiteral("StatementForShow")).index();
    DBGridSQLStatementsHistory->setEditButton(shown, true);
    // The index carries the logical column, which stays the same when the user drags columns
    // about, so comparing with the field index holds.
    connect(DBGridSQLStatementsHistory, &DataGrid::editButtonClicked, this, [this, shown](const QModelIndex &index) {
        if (index.column() == shown)
            EditStatement();
    });
    DBGridSQLStatementsHistory->installEventFilter(this);
    connect(DBGridSQLStatementsHistory, &QAbstractItemView::doubleClicked, this,
            &TFrmSQLStatementsHistory::DoubleClickCommand);
    InstallColumnVisibilityMenu(header);
}

void TFrmSQLStatementsHistory::createPopupMenu()
{
    PopupMenu = new QMenu(this);
    const auto addItem = [this](const QString &caption, void (TFrmSQLStatementsHistory::*command)()) {
        connect(PopupMenu->addAction(caption), &QAction::triggered, this, command);
    };
    addItem(QStringLiteral("New Tab"), &TFrmSQLStatementsHistory::NewTab);
    addItem(QStringLiteral("Insert"), &TFrmSQLStatementsHistory::Insert);
    addItem(QStringLiteral("Replace"), &TFrmSQLStatementsHistory::Replace);
    addItem(QStringLiteral("Copy statement"), &TFrmSQLStatementsHistory::CopyStatement);
    addItem(QStringLiteral("Delete statement"), &TFrmSQLStatementsHistory::DeleteStatement);
    NShowRecNo = PopupMenu->addAction(QStringLiteral("Show RecNo"));
    NShowRecNo->setCheckable(true);
    // Set before the connection is made, so that SetShowRecNo does not run during construction.
    NShowRecNo->setChecked(true);
    connect(NShowRecNo, &QAction::toggled, this, &TFrmSQLStatementsHistory::SetShowRecNo);
    addItem(QStringLiteral("Export"), &TFrmSQLStatementsHistory::Export);
    DBGridSQLStatementsHistory->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridSQLStatementsHistory, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // For a scroll area such as the grid, the position comes in viewport coordinates, so it is
        // the viewport that maps it to the screen.
        PopupMenu->popup(DBGridSQLStatementsHistory->viewport()->mapToGlobal(at));
    });
}

// The grid preferences are read again at every show, so changes made while the window was hidden
// take effect. The menu item then follows the header, whose visibility may have changed.
void TFrmSQLStatementsHistory::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridPreferences(*DBGridSQLStatementsHistory, Preferences());
    NShowRecNo->setChecked(DBGridSQLStatementsHistory->verticalHeader()->isVisible());
}

void TFrmSQLStatementsHistory::kindClicked()
{
    // The values follow the field order of StatementKinds: select, plsql, dml, other.
    m_history.setKinds({CBSelect->isChecked(), CBPLSQL->isChecked(), CBDML->isChecked(), CBOther->isChecked()});
}

void TFrmSQLStatementsHistory::NewTab()
{
    const QString statement = m_history.currentStatement();
    if (!statement.isEmpty())
        SqlWindows::get().NewSQLWindowWithText(statement, {});
}

void TFrmSQLStatementsHistory::Insert()
{
    const QString statement = m_history.currentStatement();
    QsciScintilla *editor = activeEditor();
    if (statement.isEmpty() || !editor)
        return;
    const QString eol = eolOf(*editor);
    const QString text = editor->text();
    // Adds at the end of the document, not at the cursor. A break goes in front only when the text
    // is not empty and does not end in one: with Windows line ends, "select 1" becomes "select 1",
    // CR LF, the statement, CR LF.
    editor->append((text.isEmpty() || text.endsWith(u'\n') || text.endsWith(u'\r') ? QString() : eol) + statement + eol);
}

void TFrmSQLStatementsHistory::Replace()
{
    const QString statement = m_history.currentStatement();
    QsciScintilla *editor = activeEditor();
    if (statement.isEmpty() || !editor)
        return;
    // Replacing the selection leaves the editor's undo history in place, which setText would
    // clear.
    editor->selectAll();
    editor->replaceSelectedText(statement);
}

// The grid cell holds the shortened one-line form, so the editor is given the full statement. It
// works on a local copy, which reaches the history only when the call returns true.
void TFrmSQLStatementsHistory::EditStatement()
{
    QString statement = m_history.currentStatement();
    if (CodeAssist::get().ShowSQLTextEditor(statement, false, steUnknown, nullptr, QString()))
        m_history.setCurrentStatement(statement);
}

void TFrmSQLStatementsHistory::CopyStatement()
{
    // The table is read directly in the next line; without the wait, a history still loading would
    // look empty.
    m_history.waitForLoad();
    if (m_history.MT_SQLStatements.isEmpty()) {
        ShowInfoMsg(QStringLiteral("Dataset is empty."));
        return;
    }
    QGuiApplication::clipboard()->setText(m_history.currentStatement());
}

void TFrmSQLStatementsHistory::DeleteStatement()
{
    m_history.waitForLoad();
    // The empty test comes first, so that the question is asked only when there is an entry to
    // delete.
    if (m_history.MT_SQLStatements.isEmpty() || !UserQ(QStringLiteral("Delete selected statement?")))
        return;
    m_history.deleteCurrent();
}

void TFrmSQLStatementsHistory::Cleanup()
{
    if (UserQ(QStringLiteral("Clear SQL statements history?")))
        m_history.cleanup();
}

void TFrmSQLStatementsHistory::Export()
{
    SharedFileDialog &dialog = DM_Dlg->SaveDialog1;
    // The dialog object is shared through DM_Dlg, so the filter and extension are set before each
    // use.
    dialog.Filter = QStringLiteral("csv|*.csv");
    dialog.DefaultExt = QStringLiteral("csv");
    if (!dialog.Execute(this))
        return;
    const QByteArray bytes =
        GridCsvText(DBGridSQLStatementsHistory->dataModel(), *DBGridSQLStatementsHistory->horizontalHeader()).toUtf8();
    try {
        WriteFileWhole(dialog.FileName, bytes);
    } catch (const Error &error) {
        ShowError(error.message());
    }
}

void TFrmSQLStatementsHistory::DoubleClickCommand()
{
    switch (CBDoubleClickSQLHistoryGrid->currentIndex()) {
    case 1: Insert(); break;
    case 2: Replace(); break;
    case 3: CopyStatement(); break;
    // Covers index 0 and also -1, which a combo box reports when nothing is selected.
    default: NewTab(); break;
    }
}

void TFrmSQLStatementsHistory::SetShowRecNo(bool on)
{
    DBGridSQLStatementsHistory->verticalHeader()->setVisible(on);
    // A call from code brings the menu item in line. setChecked emits toggled only on a change, so
    // the signal leads back here at most once.
    NShowRecNo->setChecked(on);
}

// Handles keys that reach the grid itself; Enter and Escape in the search field take their usual
// way. Returning true stops the grid from acting on the same key as well. Modifiers are not looked
// at, so Ctrl+Enter counts as Enter.
bool TFrmSQLStatementsHistory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridSQLStatementsHistory && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DoubleClickCommand();
            return true;
        }
        if (key == Qt::Key_Escape) {
            closeWindow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Hides instead of closing, so the window and its loaded history live on. In a dock it is the dock
// that must go, or its empty frame would stay on screen.
void TFrmSQLStatementsHistory::closeWindow()
{
    if (auto *dock = qobject_cast<QDockWidget *>(parentWidget()))
        dock->hide();
    else
        hide();
}

void TFrmSQLStatementsHistory::loadLayout()
{
    try {
        LoadGridColumnLayout(*DBGridSQLStatementsHistory->horizontalHeader(), fieldNames(m_history.MT_SQLStatements),
                             IniFile::load(GetPropStorageFileName()), LayoutSection);
    } catch (const Error &) {
        // An unreadable store leaves the default layout; writing it back reports the problem.
    }
}

void TFrmSQLStatementsHistory::saveLayout() const
{
    // Uses the same section and field names as loadLayout, which would otherwise not find the
    // stored columns.
    ChangePropStorage([this](IniFile &ini) {
        SaveGridColumnLayout(*DBGridSQLStatementsHistory->horizontalHeader(), fieldNames(m_history.MT_SQLStatements), ini,
                             LayoutSection);
    });
}
