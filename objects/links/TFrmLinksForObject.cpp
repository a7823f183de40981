/*
 * Shows the foreign keys that point to a table and those that leave it, in two grids over
 * in-memory tables. A refresh discards pending worker results, reads the links with one dictionary
 * query, splits them between the tables, adds the key columns and starts the index check on a
 * worker. Record counts run on a second worker on request and are matched to rows by full table
 * name. The worker callbacks write into the tables the grids display, so they restore the current
 * record, and a refresh must forget them before it replaces the rows.
 */
#include "objects/links/TFrmLinksForObject.h"

#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"
#include "core/text/QuantityTexts.h"
#include "objects/browser/TFrmObjects.h"
#include "objects/links/BackgroundRows.h"
#include "objects/links/LinksGridDelegate.h"
#include "objects/links/LinksGridMenu.h"
#include "objects/menu/MenuOperationForObjectType.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/BreakableCall.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Serves as display text and as state: LoadDopInfoToObj writes it into "Indexed", and the worker's
// callback answers just the rows that still hold it. It must stay different from "yes" and "no",
// since the count of unindexed links selects rows by the text "no".
const QString kSearching = QStringLiteral("search...");
const QString kToTableHead = QStringLiteral("  Links to table");
const QString kFromTableHead = QStringLiteral("  Links from table");

// The separator goes between the colon and the message: with an empty one, class E and message m
// give "Caught async exception E:m", while the record count passes a line break to put the message
// on its own line.
QString asyncFailure(const BackgroundRows::Result &result, const QString &separator)
{
    return QStringLiteral("Caught async exception ") + result.exceptionClass + u':' + separator + result.message;
}

// The name as the dictionary spells it: plain names upper case, quoted ones as written.
QString dictionaryName(const QString &text)
{
    // The result is bound as a query parameter and compared with dictionary columns, so it must be
    // the bare name without its enclosing quotes. Any doubled quote left after DeleteKavichki
    // becomes a single one; an unquoted name skips that step.
    const QString name = AnsiUpperCaseForObjNameIgnoreCase(text.trimmed());
    return IsQuotedIdentifier(name) ? DeleteKavichki(name).replace(QStringLiteral("\"\""), QStringLiteral("\"")) : name;
}

} // namespace

// Two separate BackgroundRows let the index check and a record count run side by side, each with
// its own running state. Both are children of the form.
TFrmLinksForObject::TFrmLinksForObject()
    : TFrmMDIChild(QStringLiteral("Links for object"), cftNone)
    , m_indexCheck(new BackgroundRows(this))
    , m_recordCount(new BackgroundRows(this))
{
    setObjectName(QStringLiteral("FrmLinksForObject"));
    sWindowCaptionFull = QStringLiteral("Links for object - ");
    sWindowCaptionShort = QStringLiteral("L - ");
    SetPanelCaption(QString(), false);

    auto *PanelObjName = new QWidget(this);
    PanelObjName->setObjectName(QStringLiteral("PanelObjName"));
    auto *top = new QHBoxLayout(PanelObjName);
    top->setContentsMargins(4, 4, 4, 4);
    // NoInsert keeps text confirmed with Enter from becoming a list entry, so the list holds just
    // what was loaded. The size policy ties the width to the minimum length instead of the longest
    // name.
    const auto box = [PanelObjName](const char *name) {
        auto *combo = new QComboBox(PanelObjName);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setEditable(true);
        combo->setMaxVisibleItems(20);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumWidth(180);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return combo;
    };
    CBOwner = box("CBOwner");
    CBObjectName = box("CBObjectName");
    CBObjectName->setMinimumWidth(260);
    sbRefresh = new QToolButton(PanelObjName);
    sbRefresh->setObjectName(QStringLiteral("sbRefresh"));
    sbRefresh->setText(QStringLiteral("Refresh"));
    sbRefresh->setToolTip(QStringLiteral("Refresh (F5)"));
    sbRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    sbRefresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    top->addWidget(new QLabel(QStringLiteral("Owner"), PanelObjName));
    top->addWidget(CBOwner);
    top->addWidget(new QLabel(QStringLiteral("Table"), PanelObjName));
    top->addWidget(CBObjectName);
    top->addWidget(sbRefresh);
    top->addStretch(1);

    // The fields must exist before the grids are built, because createLinksPart attaches each
    // table to its grid and looks up the index of RecCount.
    defineFields(MT_RefToObj, true);
    defineFields(MT_RefFromObj, false);
    auto *SplitterLinksForObject = new QSplitter(Qt::Vertical, this);
    SplitterLinksForObject->setObjectName(QStringLiteral("SplitterLinksForObject"));
    SplitterLinksForObject->addWidget(
        createLinksPart(kToTableHead, PaneLinksToObjectHead, DBGridRefToObject, MT_RefToObj, true));
    SplitterLinksForObject->addWidget(
        createLinksPart(kFromTableHead, PanelLinksFromObjectHead, DBGridRefFromObject, MT_RefFromObj, false));
    SplitterLinksForObject->setStretchFactor(0, 3);
    SplitterLinksForObject->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelObjName);
    layout->addWidget(SplitterLinksForObject, 1);
    // Gives activeGrid() a valid grid before either grid has had the focus; the pointer is
    // dereferenced there without a check.
    m_lastGrid = DBGridRefToObject;

    new LinksGridMenu(*this);
    connect(sbRefresh, &QToolButton::clicked, this, [this] { sbRefreshClick(); });
    connect(CBOwner->lineEdit(), &QLineEdit::returnPressed, this, [this] { CBObjectName->setFocus(); });
    connect(CBObjectName->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (DBGridRefToObject->isEnabled())
            DBGridRefToObject->setFocus();
        sbRefreshClick();
    });
    // The focus can arrive at the combo box or at its inner line edit, so both are watched.
    // eventFilter treats any watched object that is not a grid as the table box, so a filter
    // installed on a further widget would also load the table list.
    CBObjectName->installEventFilter(this);
    CBObjectName->lineEdit()->installEventFilter(this);

    // The list is filled before the owner is chosen. Without a usable browser filter the owner
    // falls back to the connected user, and to an empty text if there is no data module.
    LoadUsers();
    // An owner chosen in the browser's filter; its entries "<CURRENT USER>" and "<ALL USERS>" name none.
    const QString browserOwner = FrmObjects ? FrmObjects->CBUsersList->currentText() : QString();
    const bool ownerChosen = !browserOwner.isEmpty() && !browserOwner.startsWith(u'<');
    CBOwner->setEditText(ownerChosen ? browserOwner : DM ? DM->User : QString());
}

TFrmLinksForObject::~TFrmLinksForObject()
{
    // The workers own their queries; waiting here keeps them from outliving the session's users.
    m_indexCheck->waitForFinished();
    m_recordCount->waitForFinished();
}

// Gives both tables the same field names where they share data, so filling and counting can treat
// them alike. "Indexed" exists just in the table of incoming links and "R_CONSTRAINT_NAME" just in
// the other, so code serving both must check before using either.
void TFrmLinksForObject::defineFields(MemTable &table, bool toTable)
{
    table.setObjectName(toTable ? QStringLiteral("MT_RefToObj") : QStringLiteral("MT_RefFromObj"));
    // Dictionary names are up to 128 characters; the full name holds two and a dot.
    const auto text = [&table](const char *name, int size, const QString &label = {}) {
        table.addField({QString::fromLatin1(name), FieldKind::String, size});
        Field &field = table.fieldByName(QString::fromLatin1(name));
        field.setReadOnly(true);
        field.setVisible(!label.isEmpty());
        field.setDisplayLabel(label);
    };
    text("FullTableName", 257, QStringLiteral("Table"));
    text("Const_name_lower", 128, QStringLiteral("Constraint"));
    if (!toTable)
        text("R_CONSTRAINT_NAME", 128, QStringLiteral("Ref constraint"));
    // In the outgoing table the empty label hides this field; LoadDopInfoToObj fills it for
    // incoming links alone.
    text("Columns", 1000, toTable ? QStringLiteral("Columns") : QString());
    if (toTable)
        text("Indexed", 50, QStringLiteral("Indexed"));
    text("Status", 30, QStringLiteral("Enabled"));
    text("Validated", 50, QStringLiteral("Validated"));
    text("Delete_rule", 30, QStringLiteral("Delete rule"));
    table.addField({QStringLiteral("RecCount"), FieldKind::Integer});
    table.fieldByName(QStringLiteral("RecCount")).setDisplayLabel(QStringLiteral("Record Count"));
    table.fieldByName(QStringLiteral("RecCount")).setReadOnly(true);
    text("NUM_ROWS", 100, QStringLiteral("Stat num rows"));
    // These hidden fields keep the names as the dictionary returned them. The lookups of key
    // columns, indexes and counts use them, because the visible constraint name is lower-cased for
    // display.
    text("Owner", 128);
    text("Table_name", 128);
    text("Constraint_name", 128);
    text("ID", 100);
    text("PID", 100);
    table.addField({QStringLiteral("Level"), FieldKind::Integer});
    table.fieldByName(QStringLiteral("Level")).setVisible(false);
    table.open();
}

// Builds one half of the window and hands the new label and grid back through the reference
// parameters, which are members of the form. It is called once for each direction, and toTable
// decides the object names and the extra controls.
QWidget *TFrmLinksForObject::createLinksPart(const QString &head, QLabel *&headLabel, DataGrid *&grid,
                                             MemTable &table, bool toTable)
{
    auto *part = new QWidget;
    part->setObjectName(toTable ? QStringLiteral("PanelLinksToObject") : QStringLiteral("PanelLinksFromObject"));
    auto *layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QWidget(part);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 2, 4, 2);
    headLabel = new QLabel(head, header);
    headLabel->setObjectName(toTable ? QStringLiteral("PaneLinksToObjectHead") : QStringLiteral("PanelLinksFromObjectHead"));
    QFont bold = headLabel->font();
    bold.setBold(true);
    headLabel->setFont(bold);
    headerLayout->addWidget(headLabel);
    headerLayout->addStretch(1);
    // The check box is created in the incoming half alone. sbRefreshClick and fillTables read it
    // without a null check, so the constructor must build that half.
    if (toTable) {
        cbLinksToTableExtended = new QCheckBox(QStringLiteral("Extended"), header);
        cbLinksToTableExtended->setObjectName(QStringLiteral("cbLinksToTableExtended"));
        headerLayout->addWidget(cbLinksToTableExtended);
    }
    layout->addWidget(header);

    auto *toolBar = new QToolBar(part);
    toolBar->setObjectName(toTable ? QStringLiteral("ToolBarLinksToTable") : QStringLiteral("ToolBarLinksFromTable"));
    toolBar->setIconSize(QSize(16, 16));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *count = toolBar->addAction(QStringLiteral("Show Record Count"));
    count->setObjectName(toTable ? QStringLiteral("tbRecordCountLinksToTable") : QStringLiteral("tbRecordCountLinksFromTable"));
    // Capturing the table by reference is valid after this method returns, because the reference
    // is bound to a member of the form and not to a local object.
    connect(count, &QAction::triggered, this, [this, &table] { CalcAllRecordsInTablesForDataSet(table, rcstAll); });
    auto *dropDown = new QToolButton(toolBar);
    dropDown->setObjectName(toTable ? QStringLiteral("tbRecordCountLinksToTable2") : QStringLiteral("tbRecordCountLinksFromTable2"));
    dropDown->setToolTip(QStringLiteral("Show Record Count"));
    dropDown->setPopupMode(QToolButton::InstantPopup);
    dropDown->setMenu(recordCountMenu(table, toTable));
    toolBar->addWidget(dropDown);
    layout->addWidget(toolBar);

    grid = new DataGrid(part);
    grid->setObjectName(toTable ? QStringLiteral("DBGridRefToObject") : QStringLiteral("DBGridRefFromObject"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setFilterRowVisible(true);
    grid->setDataSet(&table);
    grid->setItemDelegate(new LinksGridDelegate(*grid, table));
    // The field's index doubles as the grid's column number, here and in fitLinksToTable.
    // Reordering the fields in defineFields therefore needs no change here, but a grid with its
    // own column numbering would.
    grid->setEditButton(table.fieldByName(QStringLiteral("RecCount")).index(), true);
    // The grid pointer is captured by value, so it must already be assigned. The clicked row is a
    // view row, which can differ from the record's position; recordOfRow translates it, and 1 is
    // added because record numbers start at 1. If view row 0 shows record index 4, record number 5
    // becomes current and is the one counted.
    connect(grid, &DataGrid::editButtonClicked, this, [this, grid, &table](const QModelIndex &index) {
        grid->setCurrentIndex(index);
        table.setRecNo(grid->dataModel().recordOfRow(index.row()) + 1);
        CalcAllRecordsInTablesForDataSet(table, rcstOnlySelected);
    });
    grid->installEventFilter(this);
    layout->addWidget(grid, 1);
    return part;
}

// Each entry starts the same count with another row selection. The first action is disabled
// because it acts as a heading, and the entry for unindexed links is left out where the table has
// no "Indexed" field.
QMenu *TFrmLinksForObject::recordCountMenu(MemTable &table, bool toTable)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(toTable ? QStringLiteral("PMRecordCountToTable") : QStringLiteral("PMRecordCountFromTable"));
    menu->addAction(QStringLiteral("Show Record Count For"))->setEnabled(false);
    menu->addSeparator();
    const auto add = [this, menu, &table](const QString &caption, TRecCountSelType type) {
        connect(menu->addAction(caption), &QAction::triggered, this,
                [this, &table, type] { CalcAllRecordsInTablesForDataSet(table, type); });
    };
    add(QStringLiteral("All tables"), rcstAll);
    add(QStringLiteral("Selected tables"), rcstAllSelected);
    if (toTable)
        add(QStringLiteral("No indexed links"), rcstAllNoIndexed);
    return menu;
}

void TFrmLinksForObject::LoadPreferences()
{
    TFrmMDIChild::LoadPreferences();
    for (DataGrid *grid : {DBGridRefToObject, DBGridRefFromObject})
        LoadGridPreferences(*grid, Preferences());
}

void TFrmLinksForObject::LoadUsers()
{
    // Clearing the box and adding items to an empty one both change the edit text, so what the
    // user typed is saved first and put back at the end.
    const QString text = CBOwner->currentText();
    CBOwner->clear();
    if (DM_SPR)
        CBOwner->addItems(DM_SPR->UsersList);
    CBOwner->setEditText(text);
}

DataGrid &TFrmLinksForObject::activeGrid() const
{
    return *m_lastGrid;
}

bool TFrmLinksForObject::isIndexCheckRunning() const
{
    return m_indexCheck->isRunning();
}

bool TFrmLinksForObject::isCounting() const
{
    return m_recordCount->isRunning();
}

void TFrmLinksForObject::keyPressEvent(QKeyEvent *event)
{
    // Plain F5 is consumed here; F5 with a modifier and other keys go on to the base class.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        sbRefreshClick();
        return;
    }
    TFrmMDIChild::keyPressEvent(event);
}

bool TFrmLinksForObject::eventFilter(QObject *watched, QEvent *event)
{
    // The focus is merely observed: the event still goes to the base class, whose answer is
    // returned. m_lastGrid keeps its value when the focus moves elsewhere, so a command can still
    // find its grid.
    if (event->type() == QEvent::FocusIn) {
        if (watched == DBGridRefToObject || watched == DBGridRefFromObject)
            m_lastGrid = static_cast<DataGrid *>(watched);
        else
            CBObjectNameEnter();
    }
    return TFrmMDIChild::eventFilter(watched, event);
}

// A count of -1 means not known yet and leaves the heading bare, while 0 is a real result: 3 gives
// "  Links to table - 3" and 0 gives "  Links to table - 0".
void TFrmLinksForObject::ResetLinksCount(int AToObj, int AFromObj)
{
    const auto head = [](const QString &text, int count) -> QString {
        return count == -1 ? text : text + QStringLiteral(" - ") + QString::number(count);
    };
    PaneLinksToObjectHead->setText(head(kToTableHead, AToObj));
    PanelLinksFromObjectHead->setText(head(kFromTableHead, AFromObj));
}

void TFrmLinksForObject::CBObjectNameEnter()
{
    const QString owner = CBOwner->currentText().trimmed();
    // An owner that differs just in case counts as unchanged. LastSelectedUser starts empty, so an
    // empty owner box reads nothing either.
    if (owner.compare(LastSelectedUser, Qt::CaseInsensitive) == 0 || !DM || !DM->OraSessionMain.isConnected())
        return;
    // Behind another run the owner's tables are read once it has ended.
    OracleSession &session = DM->OraSessionMain;
    if (SessionRuns::instance().isRunning(&session)) {
        // The whole method is called again later, not just the query, so the owner and the
        // connection are checked afresh in case the user has changed the box meanwhile.
        SessionRuns::instance().whenFree(&session, this, [this] { CBObjectNameEnter(); });
        return;
    }
    QStringList tables;
    try {
        readWithBreak(QStringLiteral("Reading the owner's tables..."), [&] {
            // Tables left out by these conditions can still be opened, since the box is editable
            // and a refresh does not consult the list.
            const DictionaryRows rows = ReadRows(
                session,
                QStringLiteral("select table_name from sys.all_tables where owner=:o and secondary = 'N' and temporary = 'N' "
                               "and IOT_Name is null order by 1"),
                {QStringLiteral("o")}, {owner.toUpper()});
            for (const QVariantList &row : rows.rows)
                tables.append(row.value(0).toString());
        });
    } catch (const SilentAbort &) {
        // LastSelectedUser is still the old one here, so after a failed or broken read the next
        // focus tries again, and the old list stays in place.
        return;
    }
    // The typed table name survives the exchange of the list, and the blocker keeps the combo box
    // from signalling the intermediate selections.
    const QString text = CBObjectName->currentText();
    const QSignalBlocker blocker(CBObjectName);
    CBObjectName->clear();
    CBObjectName->addItems(tables);
    CBObjectName->setEditText(text);
    LastSelectedUser = owner;
}

// Reads everything anew for the owner and table in the boxes. The steps depend on their order: old
// results are dropped, the tables emptied, the links filled in, and only then are the details
// added that LoadDopInfoToObj derives from the filled rows.
void TFrmLinksForObject::sbRefreshClick()
{
    CheckMainSessionConn_Abort();
    const QString owner = dictionaryName(CBOwner->currentText());
    const QString table = dictionaryName(CBObjectName->currentText());
    SetPanelCaption(GetFullVariantObjName(owner, table), false);

    ResetLinksCount(-1, -1);
    // Results of the previous table's workers no longer fit.
    m_indexCheck->forget();
    m_recordCount->forget();
    // Filters typed for the previous table would hide rows of the new one, although the headings
    // count all records.
    for (DataGrid *grid : {DBGridRefToObject, DBGridRefFromObject}) {
        for (int column = 0; column < grid->dataModel().columnCount(); ++column)
            grid->setFilterText(column, QString());
    }
    MT_RefToObj.emptyTable();
    MT_RefFromObj.emptyTable();

    const bool extended = cbLinksToTableExtended->isChecked();
    const QString sql = DM->TS.GetMinSQL(extended ? QStringLiteral("QRefToObjExt") : QStringLiteral("QRefToObj"));
    DictionaryRows rows;
    try {
        readWithBreak(QStringLiteral("Reading the links..."), [&] {
            rows = ReadRows(DM->OraSessionMain, sql, {QStringLiteral("o"), QStringLiteral("t")}, {owner, table});
        });
    } catch (const SilentAbort &) {
        // The reason has already been shown. Both grids stay empty and the headings carry no
        // number, so an unread result is not mistaken for "0 links".
        return;
    }
    fillTables(rows, owner, table);
    LoadDopInfoToObj();
}

void TFrmLinksForObject::readWithBreak(const QString &what, const std::function<void()> &read)
{
    // SilentAbort is caught first so that a message already given is not shown a second time.
    // Other standard exceptions are shown here and turned into SilentAbort, which leaves the
    // callers a single type to catch.
    try {
        RunWithBreak(DM->OraSessionMain, windowTitle(), what, read);
    } catch (const SilentAbort &) {
        throw; // the session was busy, and that was said
    } catch (const std::exception &error) {
        ShowErrorMsg(QString::fromUtf8(error.what()));
        throw SilentAbort();
    }
}

// Splits the one query result into both directions and writes them to the tables. In extended mode
// the incoming links are first arranged as a tree whose root is the table itself, named for
// example "HR.EMP".
void TFrmLinksForObject::fillTables(const DictionaryRows &rows, const QString &owner, const QString &table)
{
    LinkRows links = SplitLinkRows(rows);
    if (cbLinksToTableExtended->isChecked())
        links.toTable = BuildLinkTree(links.toTable, owner + u'.' + table);
    // The display updates stay disabled until the lambda returns. Missing statistics are stored as
    // an empty text, which keeps them apart from a table with 0 rows, and names are lower-cased
    // just in the display fields.
    const auto fill = [](MemTable &target, const QList<LinkRow> &source, bool toTable) {
        const ControlsDisabled disabled(target);
        for (const LinkRow &row : source) {
            target.append();
            const auto set = [&target](const char *field, const QVariant &value) {
                target.fieldByName(QString::fromLatin1(field)).setValue(value);
            };
            set("Owner", row.owner);
            set("Table_name", row.tableName);
            set("Constraint_name", row.constraintName);
            set("Const_name_lower", row.constraintName.toLower());
            set("Status", row.status);
            set("FullTableName", row.fullTableName());
            set("Delete_rule", row.deleteRule.toLower());
            set("Validated", row.validated);
            set("NUM_ROWS", row.numRows.isNull() ? QString() : AddSpaceToStrNumbers(row.numRows.toString()));
            set("ID", row.id);
            set("PID", row.pid);
            set("Level", row.level);
            if (!toTable)
                set("R_CONSTRAINT_NAME", row.rConstraintName.toLower());
            target.post();
        }
        // Appending leaves the last row current; commands should start from the first.
        target.first();
    };
    fill(MT_RefToObj, links.toTable, true);
    fill(MT_RefFromObj, links.fromTable, false);
    // These are numbers of links, not of tables: two keys from the same table count as 2.
    ResetLinksCount(MT_RefToObj.recordCount(), MT_RefFromObj.recordCount());
    DBGridRefFromObject->fitColumns(12);
    fitLinksToTable();
}

// Runs after the fill and again once the key columns are known, since longer texts change the
// widths. The indent is added to the width fitColumns has just set, so that call must come first.
// With a deepest level of 3 the table column grows by 3 times IndentPerLevel; a flat list adds
// nothing.
void TFrmLinksForObject::fitLinksToTable()
{
    DBGridRefToObject->fitColumns(12);
    // The tree's indent comes on top of the names' width.
    const int level = MT_RefToObj.fieldByName(QStringLiteral("Level")).index();
    int depth = 0;
    for (int row = 0; row < MT_RefToObj.recordCount(); ++row)
        depth = std::max(depth, MT_RefToObj.valueAt(row, level).toInt());
    const int tableColumn = MT_RefToObj.fieldByName(QStringLiteral("FullTableName")).index();
    DBGridRefToObject->setColumnWidth(tableColumn, DBGridRefToObject->columnWidth(tableColumn)
                                                       + depth * LinksGridDelegate::IndentPerLevel);
}

// Works in two stages: the key columns are read at once and written to the rows, then the indexes
// are read on a worker whose callback compares them with those columns. Without incoming links
// neither query is needed.
void TFrmLinksForObject::LoadDopInfoToObj()
{
    if (MT_RefToObj.isEmpty())
        return;
    const int ownerField = MT_RefToObj.fieldByName(QStringLiteral("Owner")).index();
    const int tableField = MT_RefToObj.fieldByName(QStringLiteral("Table_name")).index();
    const int keyField = MT_RefToObj.fieldByName(QStringLiteral("Constraint_name")).index();
    QList<QStringList> keys;
    QList<QStringList> tables;
    for (int row = 0; row < MT_RefToObj.recordCount(); ++row) {
        // Keys are identified by owner and constraint, tables by owner and name, and duplicates
        // are skipped. Keys FK1 and FK2 of HR.EMP give two entries in keys but one in tables, so
        // that table's indexes are asked for once.
        const QStringList key{MT_RefToObj.valueAt(row, ownerField).toString(), MT_RefToObj.valueAt(row, keyField).toString()};
        const QStringList table{key.first(), MT_RefToObj.valueAt(row, tableField).toString()};
        if (!keys.contains(key))
            keys.append(key);
        if (!tables.contains(table))
            tables.append(table);
    }

    DictionaryRows columns;
    try {
        readWithBreak(QStringLiteral("Reading the keys' columns..."), [&] {
            // The keys may be spread over several statements; their rows are joined into one list
            // before they are grouped.
            for (const QString &statement : KeyColumnsStatements(keys))
                columns.rows.append(ReadRows(DM->OraSessionMain, statement).rows);
        });
    } catch (const SilentAbort &) {
        return;
    }
    // Groups the columns under "OWNER.CONSTRAINT" in the order in which the rows arrive. Rows (HR,
    // FK1, A) and (HR, FK1, B) become "HR.FK1" with A and B, shown as "A, B".
    QHash<QString, QStringList> keyColumns;
    for (const QVariantList &row : std::as_const(columns.rows))
        keyColumns[row.value(0).toString() + u'.' + row.value(1).toString()].append(row.value(2).toString());

    // The loop moves the current record, so its number is kept and restored. The inner block ends
    // the disabled state before the columns are fitted.
    const int recNo = MT_RefToObj.recNo();
    {
        const ControlsDisabled disabled(MT_RefToObj);
        for (MT_RefToObj.first(); !MT_RefToObj.eof(); MT_RefToObj.next()) {
            const QStringList names = keyColumns.value(MT_RefToObj.value(ownerField).toString() + u'.'
                                                       + MT_RefToObj.value(keyField).toString());
            // A key without columns in the answer keeps an empty "Indexed" field, and the callback
            // below then passes over it.
            if (names.isEmpty())
                continue;
            MT_RefToObj.edit();
            MT_RefToObj.fieldByName(QStringLiteral("Columns")).setValue(names.join(QStringLiteral(", ")));
            MT_RefToObj.fieldByName(QStringLiteral("Indexed")).setValue(kSearching);
            MT_RefToObj.post();
        }
        MT_RefToObj.setRecNo(recNo);
    }
    fitLinksToTable();

    m_indexCheck->start(DM->OraSessionMain, IndexColumnsStatements(tables), [this](const BackgroundRows::Result &result) {
        if (!result.exceptionClass.isEmpty()) {
            ShowErrorMsg(asyncFailure(result, QString()));
            return;
        }
        // The position is read again here because the user may have moved to another row while the
        // worker ran.
        const int keep = MT_RefToObj.recNo();
        const ControlsDisabled disabled(MT_RefToObj);
        for (MT_RefToObj.first(); !MT_RefToObj.eof(); MT_RefToObj.next()) {
            if (MT_RefToObj.fieldByName(QStringLiteral("Indexed")).asString() != kSearching)
                continue;
            // Undoes the join made when the columns were stored, so both places must use the same
            // separator. The answer covers the indexes of all the tables asked for, hence the
            // owner and table name in the call below.
            const QStringList names =
                MT_RefToObj.fieldByName(QStringLiteral("Columns")).asString().split(QStringLiteral(", "));
            const bool indexed = KeyIsIndexed(MT_RefToObj.fieldByName(QStringLiteral("Owner")).asString(),
                                              MT_RefToObj.fieldByName(QStringLiteral("Table_name")).asString(), names,
                                              result.rows);
            MT_RefToObj.edit();
            MT_RefToObj.fieldByName(QStringLiteral("Indexed")).setValue(indexed ? QStringLiteral("yes") : QStringLiteral("no"));
            MT_RefToObj.post();
        }
        MT_RefToObj.setRecNo(keep);
    });
}

// Works in three steps: collect the rows the selection type covers, reduce them to distinct
// tables, and count those with one statement on the worker. The list holds record indexes from 0,
// while recNo counts from 1, so record number 5 is stored as 4.
void TFrmLinksForObject::CalcAllRecordsInTablesForDataSet(MemTable &ADataSet, TRecCountSelType RecCountSelType)
{
    CheckMainSessionConn_Abort();
    if (ADataSet.isEmpty())
        ShowError(QStringLiteral("Dataset is empty."));
    // Both grids share m_recordCount, so a count started from one also blocks the other.
    if (isCounting())
        ShowError(QStringLiteral("The window have backgrounded query already, please wait."));

    // The grid is found by comparing addresses, so the argument must be one of the form's two
    // tables and not a copy.
    DataGrid &grid = &ADataSet == &MT_RefToObj ? *DBGridRefToObject : *DBGridRefFromObject;
    QList<int> rows;
    switch (RecCountSelType) {
    case rcstOnlySelected:
        rows.append(ADataSet.recNo() - 1);
        break;
    case rcstAllSelected:
        // Selected view rows are translated to records because the filter row can make the two
        // differ. With nothing selected the current record is taken.
        for (const QModelIndex &index : grid.selectionModel()->selectedRows())
            rows.append(grid.dataModel().recordOfRow(index.row()));
        if (rows.isEmpty())
            rows.append(ADataSet.recNo() - 1);
        break;
    case rcstAll:
    case rcstAllNoIndexed: {
        // The field is null for outgoing links, so the unindexed choice finds no rows there. Rows
        // whose check has not finished do not hold "no" and are left out as well.
        const Field *indexed = ADataSet.findField(QStringLiteral("Indexed"));
        for (int row = 0; row < ADataSet.recordCount(); ++row) {
            if (RecCountSelType == rcstAll || (indexed && ADataSet.valueAt(row, indexed->index()).toString() == u"no"))
                rows.append(row);
        }
        break;
    }
    }

    const int fullName = ADataSet.fieldByName(QStringLiteral("FullTableName")).index();
    const int owner = ADataSet.fieldByName(QStringLiteral("Owner")).index();
    const int table = ADataSet.fieldByName(QStringLiteral("Table_name")).index();
    QMap<QString, CountedTable> counted; // sorted, each table once
    for (int row : std::as_const(rows)) {
        // A record number of 0 would give index -1, which names no row.
        if (row < 0)
            continue;
        const QString name = ADataSet.valueAt(row, fullName).toString();
        counted.insert(name, {name, ADataSet.valueAt(row, owner).toString(), ADataSet.valueAt(row, table).toString()});
    }
    if (counted.isEmpty())
        return;
    // Marks the rows as waiting with -1 when a whole set is counted. Counts for the current or
    // selected rows leave the previous number in place until the answer arrives.
    if (RecCountSelType == rcstAll || RecCountSelType == rcstAllNoIndexed) {
        const int keep = ADataSet.recNo();
        const ControlsDisabled disabled(ADataSet);
        for (int row : std::as_const(rows)) {
            ADataSet.setRecNo(row + 1);
            ADataSet.edit();
            ADataSet.fieldByName(QStringLiteral("RecCount")).setValue(-1);
            ADataSet.post();
        }
        ADataSet.setRecNo(keep);
    }
    // The statement gets each table once even if a tree shows it in several rows; showRecordCounts
    // then spreads the answer over all of them.
    m_recordCount->start(DM->OraSessionMain, {RecordCountStatement(counted.values())},
                         [this, &ADataSet](const BackgroundRows::Result &result) {
                             if (!result.exceptionClass.isEmpty()) {
                                 ShowErrorMsg(asyncFailure(result, QStringLiteral("\n ")));
                                 // The empty result has no columns, which tells showRecordCounts
                                 // that the count failed.
                                 showRecordCounts(ADataSet, {});
                                 return;
                             }
                             showRecordCounts(ADataSet, result.rows);
                         });
}

// Writes the counts to the rows by full table name: an answer of ("HR.EMP", 107) puts 107 in each
// row of HR.EMP. Tables absent from the answer keep their value, so counting one table does not
// erase the number of another. After a failure the fields that are filled, waiting marks and
// earlier numbers alike, become null.
void TFrmLinksForObject::showRecordCounts(MemTable &table, const DictionaryRows &rows)
{
    QHash<QString, QVariant> counts;
    for (const QVariantList &row : rows.rows)
        counts.insert(row.value(0).toString(), row.value(1));
    const int fullName = table.fieldByName(QStringLiteral("FullTableName")).index();
    const int recCount = table.fieldByName(QStringLiteral("RecCount")).index();
    // A successful answer must therefore carry its column list, even if it has no rows.
    const bool failed = rows.columns.isEmpty();
    const int keep = table.recNo();
    const ControlsDisabled disabled(table);
    for (table.first(); !table.eof(); table.next()) {
        const auto count = counts.constFind(table.value(fullName).toString());
        if (failed ? table.value(recCount).isNull() : count == counts.cend())
            continue;
        table.edit();
        table.setValue(recCount, failed ? QVariant() : QVariant(count->toLongLong()));
        table.post();
    }
    table.setRecNo(keep);
}

TFrmLinksForObject *NewLinksWindow()
{
    auto *window = new TFrmLinksForObject();
    window->ShowInMainWindow();
    return window;
}

void ShowLinksForBrowserSelection()
{
    const QList<ObjectNode *> selected = FrmObjects ? FrmObjects->selectedNodes() : QList<ObjectNode *>();
    // With several nodes selected the first one decides. No browser, no selection or an object
    // type without links leads to the empty window.
    const TtnData *table = selected.isEmpty() ? nullptr : &selected.first()->data;
    if (table && CheckMenuItem_Links(table->ObjectType))
        ShowLinksObjectsFor(GetEngName2(table->ObjectOwner, table->ObjectName));
    else
        NewLinksWindow();
}

void ShowLinksObjectsFor(const QString &ObjectName)
{
    QString owner;
    QString name;
    GetObjOwnAndName(ObjectName, owner, name);
    // Without a dot outside quotes the name has no owner part: both EMP and "A.B" in quotes are
    // looked up under the connected user.
    if (firstDotOutsideQuotes(ObjectName) < 0 && DM)
        owner = DM->User;
    TFrmLinksForObject *window = NewLinksWindow();
    // Replaces the owner the constructor chose by default. Both boxes must be set before the
    // click, because the refresh reads its names from them.
    window->CBOwner->setEditText(owner);
    window->CBObjectName->setEditText(name);
    // Behind a run on the main session the links are read when it has ended.
    SessionRuns::instance().whenFree(&DM->OraSessionMain, window, [window] { window->sbRefresh->click(); });
}
