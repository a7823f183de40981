/*
 * Builds the window that searches a database for objects by name or source text, and runs that
 * search on a worker thread. ExecuteSQL turns the widgets into a FindOptions value, empties the
 * result table and starts the worker; the worker's rows come back as events that the window takes
 * in batches on its own thread. HandleThreadCompletion ends a run, whether it finished, failed or
 * was broken, and then goes through BreakSQL, which puts the window back to idle. FExecuted marks
 * a run and blocks the grid's actions meanwhile, while FindExecThread tells BreakSQL whether there
 * is still a worker to stop. Below the grid, a detail area shows the source lines of one expanded
 * row at a time.
 */
#include "objects/find/TFrmFindDatabaseObjects.h"

#include "core/clipboard/ClipboardKeys.h"
#include "core/files/SettingsDir.h"
#include "core/images/ProgramImages.h"
#include "core/messages/Messages.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsStore.h"
#include "core/text/QuantityTexts.h"
#include "objects/browser/TFrmObjects.h"
#include "objects/find/FindDetailArea.h"
#include "objects/find/FindResultActions.h"
#include "objects/find/FoundRowsTable.h"
#include "objects/find/TFindExecThread.h"
#include "objects/find/TFrmPanelFindDbObj.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/session/OracleSession.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/datamodules/TUseDBAViews.h"
#include "shell/mainwindow/TFrmMain.h"
#include "shell/mdichild/EditorContextMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString CheckBoxesSection = QStringLiteral("CheckBoxes");
const QString SearchCaption = QStringLiteral("Search");
const QString BreakCaption = QStringLiteral("Break");
constexpr int MaxHistory = 50;

// Draws a row's kind as its picture from the object image list, and for a row with hit lines the
// sign that expands it into its source lines (or collapses it).
class KindImageDelegate : public QStyledItemDelegate
{
public:
    // `expander` gives the sign to draw for a row: 0 for none, 1 for a plus (can be expanded), 2
    // for a minus (is expanded). It is called on every paint of a cell, so it must stay cheap.
    KindImageDelegate(std::function<int(int row)> expander, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_expander(std::move(expander))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cell's value is an image number, which the style would print as text. Clearing both
        // the text and HasDisplay leaves the background, selection and focus drawing of a normal
        // cell.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.features &= ~QStyleOptionViewItem::HasDisplay;
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
        const QIcon icon = ProgramImages::objectImage(index.data(Qt::EditRole).toInt());
        // The 16 pixel icon is centred, so in a 48 pixel column it starts at x = 16, clear of the
        // sign's box, which ends at 11. In a 30 pixel column it would start at 7 and overlap the
        // box.
        if (!icon.isNull())
            icon.paint(painter, QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(16, 16), option.rect));
        const int sign = m_expander(index.row());
        if (sign == 0)
            return;
        // A 9 by 9 box centred on the row's middle line. In a cell that starts at x = 0, left() is
        // 3 and right() is 11, so the bar below runs from 5 to 9 and the upright one stands at 7.
        const QRect box(option.rect.left() + 3, option.rect.center().y() - 4, 9, 9);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawRect(box);
        painter->drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
        // The upright stroke turns the minus into a plus; an expanded row (2) keeps the bar alone.
        if (sign == 1)
            painter->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
        painter->restore();
    }

private:
    std::function<int(int row)> m_expander;
};

} // namespace

TFrmFindDatabaseObjects &ShowFindDatabaseObjects()
{
    // Each call opens a further window; an open one is not looked for or reused. The caller gets a
    // reference and does not own the window.
    auto *window = new TFrmFindDatabaseObjects();
    window->ShowInMainWindow();
    return *window;
}

// The widgets are built first and filled afterwards, because UpdateUsersListCB, LoadSettings and
// the last lines use boxes that createSearchRow and createOptionsPanel make.
TFrmFindDatabaseObjects::TFrmFindDatabaseObjects(bool owned)
    : TFrmMDIChildWithScript(QStringLiteral("Find Database Objects"), cftInSecondThread, owned)
    , m_search(OraSession1)
    , m_lines(OraSession1)
{
    setObjectName(QStringLiteral("FrmFindDatabaseObjects"));
    sWindowCaptionFull = QStringLiteral("Find DB Objects - ");
    sWindowCaptionShort = QStringLiteral("F - ");
    SetPanelCaption(QString(), false);
    setWindowTitle(QStringLiteral("Find Database Objects"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createSearchRow());
    m_extraRowsPanel = new QWidget(this);
    auto *extraRows = new QVBoxLayout(m_extraRowsPanel);
    extraRows->setContentsMargins(0, 0, 0, 0);
    extraRows->setSpacing(0);
    layout->addWidget(m_extraRowsPanel);
    layout->addWidget(createOptionsPanel());
    createGrid();
    m_gridSplitter = new QSplitter(Qt::Vertical, this);
    // Neither the grid nor the detail area can be dragged down to nothing.
    m_gridSplitter->setChildrenCollapsible(false);
    m_gridSplitter->addWidget(DBGridFindDatabaseObjects);
    // The detail area reads source lines through m_lines, a query object separate from the
    // m_search that the worker uses.
    SBSrcCode = new FindDetailArea(*this, m_lines, m_gridSplitter);
    m_gridSplitter->addWidget(SBSrcCode);
    layout->addWidget(m_gridSplitter, 1);
    m_resultActions = new FindResultActions(*this);
    PMForText().item(QStringLiteral("miBookmarks"))->setVisible(false);
    PMForText().item(QStringLiteral("miChangeWindowTo"))->setVisible(false);
    StatusBarSQLWindow = new QStatusBar(this);
    StatusBarSQLWindow->setObjectName(QStringLiteral("StatusBarSQLWindow"));
    StatusBarSQLWindow->setSizeGripEnabled(false);
    CreateStatusbarExecutionIndicator(*StatusBarSQLWindow);
    m_timePanel = new QLabel(StatusBarSQLWindow);
    m_timePanel->setMinimumWidth(120);
    m_statusPanel = new QLabel(StatusBarSQLWindow);
    StatusBarSQLWindow->addWidget(m_timePanel);
    StatusBarSQLWindow->addWidget(m_statusPanel, 1);
    layout->addWidget(StatusBarSQLWindow);

    UpdateUsersListCB();
    // Takes over the owner chosen in the object browser, in place of the current-user entry that
    // UpdateUsersListCB has just set.
    if (FrmObjects && FrmObjects->CBUsersList)
        CBUsersList->setEditText(FrmObjects->CBUsersList->currentText());
    if (FrmMain)
        CBSearch->addItems(FrmMain->findStringList());
    // Adding items to an empty combo box selects the first one, so the text is cleared again to
    // start with an empty search.
    CBSearch->setEditText(QString());
    LoadSettings();
    // The toggled signal comes only when a box changes. If the loaded setting equals the default,
    // nothing has been emitted, so the button's visibility is set here directly.
    SBAddTextToFind->setVisible(CBFindInSourceCodes->isChecked());
    SetCanExecute(true);
}

TFrmFindDatabaseObjects::~TFrmFindDatabaseObjects()
{
    // The worker reads the window's query: it must be gone first.
    if (FindExecThread) {
        // This blocks until the worker has ended. The members are destroyed after this body, so
        // m_search still exists while the worker winds down.
        FindExecThread->breakRun();
        FindExecThread->wait();
    }
}

QWidget *TFrmFindDatabaseObjects::createSearchRow()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelTxtF"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);
    CBSearch = NewSearchTextBox(panel);
    CBSearch->lineEdit()->installEventFilter(this);
    // Enter starts a search but does not break one: during a run a click on the same button would
    // mean Break.
    connect(CBSearch->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!FExecuted)
            btnSearch->click();
    });
    auto *label = new QLabel(QStringLiteral("Text to find:"), panel);
    label->setBuddy(CBSearch);
    CBAnywhere = new QComboBox(panel);
    CBAnywhere->setObjectName(QStringLiteral("CBAnywhere"));
    CBAnywhere->addItems({QStringLiteral("anywhere"), QStringLiteral("start with"), QStringLiteral("whole words")});
    btnSearch = new QPushButton(SearchCaption, panel);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    row->addWidget(label);
    row->addWidget(CBSearch, 1);
    row->addWidget(CBAnywhere);
    row->addWidget(btnSearch);
    // One button serves both purposes, and FExecuted decides which; its caption is changed by
    // ExecuteSQL and BreakSQL.
    connect(btnSearch, &QPushButton::clicked, this, [this] {
        if (FExecuted)
            BreakSQL();
        else
            ExecuteSQL();
    });
    return panel;
}

QWidget *TFrmFindDatabaseObjects::createOptionsPanel()
{
    PanelFindDBObjParams = new QWidget(this);
    PanelFindDBObjParams->setObjectName(QStringLiteral("PanelFindDBObjParams"));
    PanelFindDBObjParams->setMinimumWidth(625);
    auto *layout = new QVBoxLayout(PanelFindDBObjParams);
    layout->setContentsMargins(4, 0, 4, 4);

    auto *top = new QHBoxLayout;
    CBUsersList = new QComboBox(PanelFindDBObjParams);
    CBUsersList->setObjectName(QStringLiteral("CBUsersList"));
    CBUsersList->setEditable(true);
    CBUsersList->setInsertPolicy(QComboBox::NoInsert);
    CBUsersList->setMaxVisibleItems(25);
    CBUsersList->setMinimumWidth(180);
    CBStateCondition = new QComboBox(PanelFindDBObjParams);
    CBStateCondition->setObjectName(QStringLiteral("CBStateCondition"));
    CBStateCondition->addItems({QString(), QStringLiteral("VALID"), QStringLiteral("INVALID")});
    SBCollapse = new QToolButton(PanelFindDBObjParams);
    SBCollapse->setObjectName(QStringLiteral("SBCollapse"));
    SBCollapse->setText(QStringLiteral("Collapse"));
    SBAddTextToFind = new QToolButton(PanelFindDBObjParams);
    SBAddTextToFind->setObjectName(QStringLiteral("SBAddTextToFind"));
    SBAddTextToFind->setText(QStringLiteral("+"));
    SBAddTextToFind->setToolTip(QStringLiteral("Add text to find"));
    top->addWidget(new QLabel(QStringLiteral("Owner:"), PanelFindDBObjParams));
    top->addWidget(CBUsersList);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Status:"), PanelFindDBObjParams));
    top->addWidget(CBStateCondition);
    top->addStretch(1);
    top->addWidget(SBAddTextToFind);
    top->addWidget(SBCollapse);
    layout->addLayout(top);

    auto *body = new QWidget(PanelFindDBObjParams);
    body->setObjectName(QStringLiteral("PanelOptionsBody"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto *switches = new QHBoxLayout;
    // The object name given here is also the box's key in the settings file, so renaming a box
    // makes LoadSettings miss its stored value.
    const auto box = [](const char *name, const QString &caption, bool checked, QWidget *parent) {
        auto *check = new QCheckBox(caption, parent);
        check->setObjectName(QLatin1StringView(name));
        check->setChecked(checked);
        return check;
    };
    CBCaseSensitive = box("CBCaseSensitive", QStringLiteral("Case sensitive"), false, body);
    CBFindInNames = box("CBFindInNames", QStringLiteral("Find in names"), true, body);
    CBFindInSourceCodes = box("CBFindInSourceCodes", QStringLiteral("Find in source codes"), true, body);
    btnAll = new QPushButton(QStringLiteral("All"), body);
    btnNone = new QPushButton(QStringLiteral("None"), body);
    btnInvert = new QPushButton(QStringLiteral("Invert"), body);
    for (QWidget *widget : std::initializer_list<QWidget *>{CBCaseSensitive, CBFindInNames, CBFindInSourceCodes})
        switches->addWidget(widget);
    switches->addStretch(1);
    for (QPushButton *button : {btnAll, btnNone, btnInvert})
        switches->addWidget(button);
    bodyLayout->addLayout(switches);

    auto *kinds = new QWidget(body);
    kinds->setObjectName(QStringLiteral("PanelWithCB"));
    auto *grid = new QGridLayout(kinds);
    grid->setContentsMargins(0, 0, 0, 0);
    constexpr int columns = 4;
    int position = 0;
    for (const FindKindBox &kind : FindKindBoxes()) {
        QCheckBox *check = box(kind.name, QLatin1StringView(kind.caption), kind.checkedByDefault, kinds);
        // The key is the kind's name, and takeOptions passes these keys on as the kinds to search.
        PanelWithCB.insert(QLatin1StringView(kind.name), check);
        // Fills the grid row by row: with four columns, position 5 lands in row 1, column 1.
        grid->addWidget(check, position / columns, position % columns);
        ++position;
    }
    bodyLayout->addWidget(kinds);
    layout->addWidget(body);

    connect(SBCollapse, &QToolButton::clicked, this, [this] { SBCollapseClick(); });
    connect(SBAddTextToFind, &QToolButton::clicked, this, [this] { AddPanelForFind(); });
    connect(CBFindInSourceCodes, &QCheckBox::toggled, SBAddTextToFind, &QWidget::setVisible);
    // These three buttons change the kind boxes alone; case, names and source codes keep their
    // state.
    connect(btnAll, &QPushButton::clicked, this, [this] { setKindBoxes([](bool) { return true; }); });
    connect(btnNone, &QPushButton::clicked, this, [this] { setKindBoxes([](bool) { return false; }); });
    connect(btnInvert, &QPushButton::clicked, this, [this] { setKindBoxes([](bool checked) { return !checked; }); });
    return PanelFindDBObjParams;
}

void TFrmFindDatabaseObjects::createGrid()
{
    FoundRowsTable::defineFields(MT_FindDbObj);
    // The table is opened at once, so the grid has an active, empty data set before the first
    // search.
    MT_FindDbObj.open();
    DBGridFindDatabaseObjects = new DataGrid(this);
    DBGridFindDatabaseObjects->setObjectName(QStringLiteral("DBGridFindDatabaseObjects"));
    DBGridFindDatabaseObjects->setDataSet(&MT_FindDbObj);
    DBGridFindDatabaseObjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridFindDatabaseObjects->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridFindDatabaseObjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridFindDatabaseObjects->setFilterRowVisible(true);
    // Supplies the delegate's sign: 0 without hit lines, 2 for the row shown in the detail area,
    // otherwise 1.
    const auto expander = [this](int row) {
        if (MT_FindDbObj.valueAt(row, FoundRowsTable::Lines).toString().isEmpty())
            return 0;
        return rowIsExpanded(row) ? 2 : 1;
    };
    // The view does not take ownership of a column delegate, so the grid is made its parent to
    // have it deleted with the grid.
    DBGridFindDatabaseObjects->setItemDelegateForColumn(FoundRowsTable::Img,
                                                        new KindImageDelegate(expander, DBGridFindDatabaseObjects));
    DBGridFindDatabaseObjects->setColumnSortable(FoundRowsTable::Img, false);
    const std::pair<int, int> widths[] = {{FoundRowsTable::Img, 48},   {FoundRowsTable::Cnt, 45},
                                          {FoundRowsTable::Type, 150}, {FoundRowsTable::Owner, 108},
                                          {FoundRowsTable::Name, 230}, {FoundRowsTable::Parent, 150}};
    for (const auto &[column, width] : widths)
        DBGridFindDatabaseObjects->setColumnWidth(column, width);
    DBGridFindDatabaseObjects->setTextElideMode(Qt::ElideRight);
    // The count column stays hidden until finishRun sees a source search that found something.
    DBGridFindDatabaseObjects->setFieldVisible(FoundRowsTable::Cnt, false);
    DBGridFindDatabaseObjects->installEventFilter(this);
    // A click on the picture column toggles the row's detail. During a run it is ignored, since
    // rows are still being added and changed.
    connect(DBGridFindDatabaseObjects, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() != FoundRowsTable::Img || FExecuted)
            return;
        if (rowIsExpanded(index.row()))
            collapseRow();
        else
            expandRow(index.row());
    });
    // The picture column is left out because clicks there expand or collapse the row; a double
    // click elsewhere opens the object.
    connect(DBGridFindDatabaseObjects, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() != FoundRowsTable::Img && !FExecuted && !MT_FindDbObj.isEmpty())
            m_resultActions->OpenFDbObj1Click();
    });
    DBGridFindDatabaseObjects->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridFindDatabaseObjects, &DataGrid::cellMenuRequested, this,
            [this](int, const QPoint &globalPos) { showResultMenu(globalPos); });
}

void TFrmFindDatabaseObjects::showResultMenu(const QPoint &globalPos)
{
    // The order matters: during a run the popup handler is not even called, and otherwise the menu
    // appears only if that handler returns true.
    if (!FExecuted && m_resultActions->PMFindDatabaseObjectsPopup())
        m_resultActions->menu().popup(globalPos);
}

// Recognises the expanded row by its content, not its position, so the sign stays with the right
// row after a sort or filter. Rows equal in full name, type and lines all count as expanded.
bool TFrmFindDatabaseObjects::rowIsExpanded(int row) const
{
    if (!SBSrcCode->isShowingRow() || row < 0 || row >= MT_FindDbObj.recordCount())
        return false;
    const FoundRow &shown = SBSrcCode->row();
    return MT_FindDbObj.valueAt(row, FoundRowsTable::FullName).toString() == shown.FullName
           && MT_FindDbObj.valueAt(row, FoundRowsTable::Type).toString() == shown.Type
           && MT_FindDbObj.valueAt(row, FoundRowsTable::Lines).toString() == shown.Lines;
}

// Searches the table as it now stands and returns the first match, or -1 when nothing is expanded
// or the expanded row is not among the current records.
int TFrmFindDatabaseObjects::expandedRow() const
{
    for (int row = 0; SBSrcCode->isShowingRow() && row < MT_FindDbObj.recordCount(); ++row) {
        if (rowIsExpanded(row))
            return row;
    }
    return -1;
}

// Shows the row's hit lines in the detail area, replacing what was there. Returns false for a
// closed table or a row out of range, such as the -1 of a grid without a current cell, and when
// the detail area reports that it shows nothing.
bool TFrmFindDatabaseObjects::expandRow(int row)
{
    if (!MT_FindDbObj.isActive() || row < 0 || row >= MT_FindDbObj.recordCount())
        return false;
    // A disabled grid takes no mouse or key input, so no second row can be expanded from it until
    // showRow returns.
    DBGridFindDatabaseObjects->setEnabled(false);
    const bool shown = SBSrcCode->showRow(FoundRowsTable::rowAt(MT_FindDbObj, row), DM ? DM->User : QString(),
                                          Preferences().integer(QStringLiteral("SECountLinesSrcCode")));
    DBGridFindDatabaseObjects->setEnabled(true);
    DBGridFindDatabaseObjects->viewport()->update();
    if (shown) {
        // The panels take the height they need, but leave the grid a part of the window.
        const int total = m_gridSplitter->height();
        // The detail gets at most three fifths of the height. With 500 pixels in total, a detail
        // of 420 is cut to 300 and leaves the grid 200, while one of 120 is kept and leaves 380.
        const int detail = std::min(SBSrcCode->detailHeight(), total * 3 / 5);
        m_gridSplitter->setSizes({total - detail, detail});
    }
    return shown;
}

void TFrmFindDatabaseObjects::collapseRow()
{
    SBSrcCode->clear();
    // The signs are worked out while painting, so the grid must be redrawn for the minus to turn
    // back into a plus.
    DBGridFindDatabaseObjects->viewport()->update();
}

// Adds a further text row under the search box and moves the focus into it. The row belongs to
// m_extraRowsPanel as its Qt child; FListOfPanelFind holds a plain pointer to it, which
// DelPanelForFind must take out.
TFrmPanelFindDbObj *TFrmFindDatabaseObjects::AddPanelForFind()
{
    auto *row = new TFrmPanelFindDbObj(m_extraRowsPanel);
    row->DelPanelEvn = [this](TFrmPanelFindDbObj *p) { DelPanelForFind(p); };
    row->CBSearch->addItems(FrmMain ? FrmMain->findStringList() : QStringList());
    row->CBSearch->setEditText(QString());
    m_extraRowsPanel->layout()->addWidget(row);
    row->show();
    row->CBSearch->setFocus();
    FListOfPanelFind.append(row);
    return row;
}

void TFrmFindDatabaseObjects::DelPanelForFind(TFrmPanelFindDbObj *p)
{
    // Taken off the list first, so the list holds no pointer to a row that is waiting to be
    // deleted.
    FListOfPanelFind.removeOne(p);
    // Called from the row's own button: it goes once that click is done.
    p->hide();
    p->deleteLater();
}

SyntaxEditor *TFrmFindDatabaseObjects::activeEditor() const
{
    // Gives null when no editor is current or the current object is not a SyntaxEditor, so callers
    // must check.
    return qobject_cast<SyntaxEditor *>(FCurrentSynMemo.data());
}

void TFrmFindDatabaseObjects::SetCurrentSynMemo(SyntaxEditor *editor)
{
    FCurrentSynMemo = editor;
}

// `state` receives a box's present state and returns its new one, which lets one loop serve All,
// None and Invert.
void TFrmFindDatabaseObjects::setKindBoxes(const std::function<bool(bool checked)> &state)
{
    for (QCheckBox *check : std::as_const(PanelWithCB))
        check->setChecked(state(check->isChecked()));
}

void TFrmFindDatabaseObjects::SBCollapseClick()
{
    QWidget *body = PanelFindDBObjParams->findChild<QWidget *>(QStringLiteral("PanelOptionsBody"));
    // The button's caption is the state itself: "Collapse" means the body is visible, so a click
    // hides it and the caption becomes "Expand". A changed caption has to be changed in
    // createOptionsPanel and in both places here.
    const bool expand = SBCollapse->text() != QLatin1String("Collapse");
    body->setVisible(expand);
    SBCollapse->setText(expand ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
}

void TFrmFindDatabaseObjects::UpdateUsersListCB()
{
    // Clearing the list also clears the edit text, so the owner typed or chosen before is kept and
    // put back at the end.
    const QString text = CBUsersList->currentText();
    CBUsersList->clear();
    CBUsersList->addItems({CurrentUserItem, AllUsersItem});
    // Without a connected main session and a loaded user list, just the two fixed entries are
    // offered; the box is editable, so an owner can still be typed.
    if (DM && DM->OraSessionMain.isConnected() && DM_SPR && DM_SPR->QUsers.isActive())
        CBUsersList->addItems(DM_SPR->UsersList);
    CBUsersList->setEditText(text.isEmpty() ? CurrentUserItem : text);
}

// The boxes whose state is kept between windows, used for both loading and saving so that the two
// agree. It needs the boxes createOptionsPanel makes. The combo boxes are not included, so owner,
// status and match mode are not stored.
QList<QCheckBox *> TFrmFindDatabaseObjects::settingsBoxes() const
{
    QList<QCheckBox *> boxes = {CBCaseSensitive, CBFindInNames, CBFindInSourceCodes};
    for (const FindKindBox &kind : FindKindBoxes())
        boxes << PanelWithCB.value(QLatin1StringView(kind.name));
    return boxes;
}

QString TFrmFindDatabaseObjects::settingsFileName()
{
    return GetProgramSettingsDir() + QStringLiteral("FindDatabaseObjects.ini");
}

void TFrmFindDatabaseObjects::LoadSettings()
{
    const IniFile ini = IniFile::load(settingsFileName());
    for (QCheckBox *check : settingsBoxes()) {
        // A box without an entry keeps its default, which is what a first start or a newly added
        // kind gets. A stored value other than "1" unchecks the box.
        if (ini.contains(CheckBoxesSection, check->objectName()))
            check->setChecked(ini.value(CheckBoxesSection, check->objectName()) == QLatin1String("1"));
    }
}

void TFrmFindDatabaseObjects::SaveSettings() const
{
    // Starts from the file as it is now, and not from an empty one, then sets the entries of these
    // boxes.
    IniFile ini = IniFile::load(settingsFileName());
    for (const QCheckBox *check : settingsBoxes())
        ini.setValue(CheckBoxesSection, check->objectName(), check->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    ini.save(settingsFileName());
}

// Collects the search settings as plain values before the worker starts, so changing a box during
// a run does not alter what was collected. With no kind box ticked, `kinds` is simply empty.
FindOptions TFrmFindDatabaseObjects::takeOptions() const
{
    FindOptions options;
    options.text = CBSearch->currentText();
    options.caseSensitive = CBCaseSensitive->isChecked();
    // The indexes follow the order of the items added in createSearchRow. Index 0, and also -1 for
    // no selection, means Anywhere.
    options.mode = CBAnywhere->currentIndex() == 1   ? FindMatchMode::StartWith
                   : CBAnywhere->currentIndex() == 2 ? FindMatchMode::WholeWords
                                                     : FindMatchMode::Anywhere;
    options.findInNames = CBFindInNames->isChecked();
    options.findInSources = CBFindInSourceCodes->isChecked();
    for (auto it = PanelWithCB.cbegin(); it != PanelWithCB.cend(); ++it) {
        if (it.value()->isChecked())
            options.kinds.insert(it.key());
    }
    options.owner = CBUsersList->currentText();
    options.status = CBStateCondition->currentText();
    options.user = DM ? DM->User : QString();
    options.dbaSource = UseDBAViews.GetDBA_Source_available();
    // The server has the view text as VARCHAR2 (TEXT_VC) from 12.1 on.
    options.serverViewFilter = GetOracleVersion() >= 12;
    return options;
}

void TFrmFindDatabaseObjects::SaveStringForFindInHistory(const QString &text)
{
    if (!FrmMain)
        return;
    QStringList &history = FrmMain->findStringList();
    // A repeated text moves to the front instead of appearing twice: searching "a" with the
    // history b, a, c gives a, b, c. The list is the main window's own, so search windows opened
    // later offer it too.
    history.removeAll(text);
    if (history.size() > MaxHistory)
        history.removeLast();
    history.prepend(text);
    // Refilling the box would otherwise emit change signals for a text the user did not change.
    const QSignalBlocker blocker(CBSearch);
    CBSearch->clear();
    CBSearch->addItems(history);
    // The new text is at the front, so index 0 puts it back into the box that clear() emptied.
    // ExecuteSQL relies on this, because takeOptions reads the box afterwards.
    CBSearch->setCurrentIndex(0);
}

void TFrmFindDatabaseObjects::resetResultTable()
{
    // Rows arrive in the order the search found them; a sort or filter of the last result would
    // place changed rows elsewhere.
    DBGridFindDatabaseObjects->clearSort();
    MT_FindDbObj.setFilter({});
    MT_FindDbObj.close();
    MT_FindDbObj.open();
}

// Starts a search and returns at once; rows and the end of the run arrive later through event().
// Nothing happens during a run, and an empty text is refused. A text of spaces is accepted, as
// only the caption uses the trimmed form.
void TFrmFindDatabaseObjects::ExecuteSQL()
{
    if (FExecuted)
        return;
    FTextForSearch = CBSearch->currentText();
    if (FTextForSearch.isEmpty()) {
        CBSearch->setFocus();
        ShowInfoMsg(QStringLiteral("Please, enter text for search."));
        return;
    }
    StartExecution();
    btnSearch->setText(BreakCaption);
    // From here on, clicks, menu and the plus and minus keys of the grid are ignored, until
    // BreakSQL clears the flag at the end of the run.
    FExecuted = true;
    // Reset for each run, since BreakSQL chooses its closing message by this flag.
    bBreakExec = false;
    SaveStringForFindInHistory(FTextForSearch);
    SetStatusBarTimer(-1);
    SetStatusBarStatus(QStringLiteral("Executing..."));
    // The shown lines belong to the last result, so they are cleared before its rows go.
    collapseRow();
    resetResultTable();
    SetPanelCaption(FTextForSearch.trimmed().left(25), false);
    // Keeps the grid quiet while rows are added. takeBatches lifts this for a moment after each
    // delivery, and finishRun ends it, so the calls must stay paired.
    MT_FindDbObj.disableControls();
    FindExecThread = std::make_unique<TFindExecThread>(m_search, takeOptions(), *this, OraSession1, windowTitle());
    startExecutionClock();
    FindExecThread->start();
}

// Takes the worker's two kinds of events in the window's own thread, which is where the result
// table is changed.
bool TFrmFindDatabaseObjects::event(QEvent *event)
{
    if (event->type() == FindRowsBatchEvent()) {
        takeBatches();
        return true;
    }
    if (event->type() == FindExecThreadCompletionEvent) {
        // A late end event from an earlier run carries another id and is dropped, so it cannot end
        // the run that is now active.
        if (FindExecThread && static_cast<FindRunEndEvent *>(event)->runId == FindExecThread->runId)
            HandleThreadCompletion();
        return true;
    }
    return TFrmMDIChildWithScript::event(event);
}

void TFrmFindDatabaseObjects::takeBatches()
{
    if (!FindExecThread)
        return;
    // Takes what has gathered since the last call, which may be several batches. A later event can
    // therefore find none, and then the grid is not redrawn for nothing.
    const std::vector<FoundRows::Batch> batches = FindExecThread->takeBatches();
    if (batches.empty())
        return;
    for (const FoundRows::Batch &batch : batches)
        FoundRowsTable::applyBatch(MT_FindDbObj, batch);
    // Each batch shows at once; the table goes back to quiet for the next.
    MT_FindDbObj.enableControls();
    MT_FindDbObj.disableControls();
}

// Ends a run in a fixed order: wait for the thread, take its last rows, read its results, delete
// it, and only then return the window to idle.
void TFrmFindDatabaseObjects::HandleThreadCompletion()
{
    if (!FindExecThread)
        return;
    stopExecutionClock();
    FindExecThread->wait();
    // Rows may have been delivered after the last batch event was handled. With the thread ended
    // no more can follow, so this call gets the rest.
    takeBatches();
    // Read after wait(), when the worker can no longer be changing m_search. The mark is kept in
    // UseDBAViews, which takeOptions asks again before the next run.
    if (m_search.dbaSourceFailed())
        UseDBAViews.markUnavailable(DBAView::Source);
    // The message is copied out because the next step destroys the thread object that holds it.
    const QString failure = FindExecThread->s;
    FindExecThread.reset();
    finishRun();
    if (!failure.isEmpty()) {
        SetStatusBarStatus(failure);
        ShowErrorMsg(failure);
    }
    // With FindExecThread already reset, this takes BreakSQL's idle branch. Called before the
    // reset, it would show "Breaking..." and leave FExecuted set.
    BreakSQL();
    // Reads and clears the request in one step, so a close is queued once for it. This time
    // closeEvent finds no worker and lets the window go.
    if (std::exchange(m_closeWhenRunEnds, false)) {
        // Queued: the run's end handlers finish before the window goes.
        QTimer::singleShot(0, this, [this] {
            // Inside the main window the surrounding subwindow has to be closed, or its empty
            // frame could remain; a window standing alone closes itself.
            if (auto *subWindow = qobject_cast<QMdiSubWindow *>(parentWidget()))
                subWindow->close();
            else
                close();
        });
    }
}

// Lets the grid show the table again, ending the quiet begun in ExecuteSQL. The count column is
// revealed here for a source search with results, and the shown column is not hidden again by a
// later run.
void TFrmFindDatabaseObjects::finishRun()
{
    MT_FindDbObj.enableControls();
    if (CBFindInSourceCodes->isChecked() && !MT_FindDbObj.isEmpty()) {
        DBGridFindDatabaseObjects->setFieldVisible(FoundRowsTable::Cnt, true);
        // Widens a picture column that was made narrower than 48 pixels, so that the expand sign
        // and the icon fit side by side; a wider one is left alone.
        if (DBGridFindDatabaseObjects->columnWidth(FoundRowsTable::Img) <= 47)
            DBGridFindDatabaseObjects->setColumnWidth(FoundRowsTable::Img, 48);
    }
}

// Has two jobs. While a worker exists it asks for a break and returns, leaving the window marked
// as running. Called from HandleThreadCompletion, after the worker is gone, it resets the buttons,
// caption and FExecuted.
void TFrmFindDatabaseObjects::BreakSQL()
{
    TFrmMDIChildWithScript::BreakSQL();
    if (FindExecThread) {
        // The break ends the running call; the run's end comes as its completion event, which the
        // event loop keeps turning for meanwhile.
        bBreakExec = true;
        FindExecThread->breakRun();
        SetStatusBarStatus(QStringLiteral("Breaking..."));
        return;
    }
    SetCanExecute(true);
    SetCanBreak(false);
    btnSearch->setText(SearchCaption);
    FExecuted = false;
    // bBreakExec was set by the earlier call that asked for the break, so it tells a cancelled run
    // from one that ended by itself.
    SetStatusBarStatus(bBreakExec ? QStringLiteral("Execution was cancelled by user") : QStringLiteral("The search is finished."));
}

void TFrmFindDatabaseObjects::LoadPreferences()
{
    TFrmMDIChildWithScript::LoadPreferences();
    LoadGridPreferences(*DBGridFindDatabaseObjects, Preferences());
}

void TFrmFindDatabaseObjects::SetStatusBarStatus(const QString &msg)
{
    // An unchanged text returns before the base class is told as well, so repeated calls cost
    // nothing.
    if (m_statusPanel->text() == msg)
        return;
    TFrmMDIChildWithScript::SetStatusBarStatus(msg);
    m_statusPanel->setText(msg);
    // repaint() draws at once instead of waiting for the event loop, so the message is visible
    // even if longer work follows directly.
    StatusBarSQLWindow->repaint();
}

void TFrmFindDatabaseObjects::SetStatusBarTimer(double ExecTimeInSec)
{
    const QString text = SecondsToStr(ExecTimeInSec);
    // Clock ticks that give the same text are dropped, which spares an immediate repaint.
    if (m_timePanel->text() == text)
        return;
    m_timePanel->setText(text);
    StatusBarSQLWindow->repaint();
}

QString TFrmFindDatabaseObjects::statusText() const
{
    return m_statusPanel->text();
}

QString TFrmFindDatabaseObjects::timeText() const
{
    return m_timePanel->text();
}

// Sees keys before the grid and the search box do. Plus and minus are consumed by the grid's
// branch, while during a run they pass through to the grid as ordinary keys.
bool TFrmFindDatabaseObjects::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridFindDatabaseObjects && event->type() == QEvent::KeyPress && !FExecuted) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int row = DBGridFindDatabaseObjects->currentIndex().row();
        if (key == Qt::Key_Plus) {
            expandRow(row);
            return true;
        }
        if (key == Qt::Key_Minus) {
            collapseRow();
            return true;
        }
    }
    if (watched == CBSearch->lineEdit() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The clipboard is handled before the line edit receives the key. The event is not
        // consumed, so the line edit then does the actual paste.
        if (key->matches(QKeySequence::Paste))
            UpdatePasteBufferOnlyOneLine(*QApplication::clipboard());
    }
    return TFrmMDIChildWithScript::eventFilter(watched, event);
}

void TFrmFindDatabaseObjects::showEvent(QShowEvent *event)
{
    TFrmMDIChildWithScript::showEvent(event);
    CBSearch->setFocus();
}

// With a worker active, closing takes two rounds: this call asks for the break and refuses, then
// HandleThreadCompletion closes the window again. Settings are saved in the second round, so once
// per completed close.
void TFrmFindDatabaseObjects::closeEvent(QCloseEvent *event)
{
    // The worker uses the window's query and session: the window goes once the broken run has
    // ended, without the event loop waiting for it.
    if (FindExecThread) {
        m_closeWhenRunEnds = true;
        BreakSQL();
        event->ignore();
        return;
    }
    // Qt does not support exceptions leaving an event handler, so a failed save is caught and
    // reported here.
    try {
        SaveSettings();
    } catch (const std::exception &error) {
        // An unwritable settings file must not keep the window open.
        ShowErrorMsg(QString::fromUtf8(error.what()));
    }
    TFrmMDIChildWithScript::closeEvent(event);
}
