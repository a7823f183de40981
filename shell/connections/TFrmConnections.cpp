#include "shell/connections/TFrmConnections.h"

#include "core/crypto/PasswordCipher.h"
#include "core/controls/GridColumnLayout.h"
#include "core/controls/WindowHelpers.h"
#include "core/desktop/DesktopShell.h"
#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/files/FileChangeWatch.h"
#include "core/messages/Messages.h"
#include "core/settings/IniFile.h"
#include "core/settings/PreferenceFiles.h"
#include "core/preferences/ViewPreferences.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/MemTable.h"
#include "platform/grid/GroupingProxyModel.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/tasks/WorkerThreads.h"
#include "shell/connections/ConnectModes.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ConnectionHost.h"
#include "shell/connections/ConnectionString.h"
#include "shell/connections/ConnectionsGridModel.h"
#include "shell/connections/ConnectionsTable.h"
#include "shell/connections/TnsAliases.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFutureWatcher>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QToolBar>
#include <QVBoxLayout>

TFrmConnections *FrmConnections = nullptr;

namespace {

constexpr int TnsPage = 0;
constexpr int DirectPage = 1;

const QStringList &protectionItems()
{
    static const QStringList items{QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("Show warning")};
    return items;
}

QComboBox *protectionBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(protectionItems());
    return box;
}

int toWindowsColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QColor fromWindowsColor(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void addColorItem(QComboBox *box, const QString &name, const QColor &color)
{
    QPixmap swatch(12, 12);
    swatch.fill(color);
    box->insertItem(box->count() - 1, QIcon(swatch), name, toWindowsColor(color));
}

QLabel *link(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("<a href=\"#\" style=\"color: navy\">") + text.toHtmlEscaped() + QStringLiteral("</a>"), parent);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return label;
}

QString gridSection(const QWidget &form, const QWidget &grid)
{
    return form.objectName() + u'.' + grid.objectName();
}

// A form never placed before is centred on the main window.
const QWidget &mainWindowOr(const QWidget &form)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(widget) && widget->isVisible())
            return *widget;
    }
    return form;
}

} // namespace

TFrmConnections::TFrmConnections(ConnectionController &controller, QWidget *parent)
    : TBaseForm(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("FrmConnections"));
    setWindowTitle(QStringLiteral("Connection"));
    setMinimumSize(560, 368);

    createActions();
    auto *layout = new QHBoxLayout(this);
    m_gridPanel = createGridPanel();
    layout->addWidget(m_gridPanel, 3);
    auto *right = new QVBoxLayout;
    m_logonPanel = createLogonPanel();
    right->addWidget(m_logonPanel);
    // The connection's further fields scroll where the screen is too small for them (a large text size).
    auto *editProps = new QScrollArea(this);
    editProps->setObjectName(QStringLiteral("SBConnAddProps"));
    editProps->setWidgetResizable(true);
    editProps->setFrameShape(QFrame::NoFrame);
    editProps->setWidget(createEditPanel());
    SBConnAddProps = editProps;
    right->addWidget(SBConnAddProps, 1);
    right->addStretch();
    layout->addLayout(right, 2);

    TNSFileInfo = new FileChangeWatch(this);
    connect(TNSFileInfo, &FileChangeWatch::changed, this, &TFrmConnections::reloadServerList);
    watchTnsFile();
    loadTable();
    setEditMode(false, false);
    LoadPreferences();

    // A stored connection without a password that the server refuses for it: let the user type one.
    m_controller.setNullPasswordHandler([this] {
        if (!isVisible() || connections().isEmpty() || !EUsername->text().isEmpty() || !EPassword->text().isEmpty())
            return;
        EditConnection();
        EPassword->setFocus();
    });
}

TFrmConnections::~TFrmConnections()
{
    m_controller.setNullPasswordHandler({});
    if (FrmConnections == this)
        FrmConnections = nullptr;
}

ConnectionsTable &TFrmConnections::connections() const
{
    return m_controller.connections();
}

QWidget *TFrmConnections::createGridPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolBar);

    ESearch = new QLineEdit(panel);
    ESearch->setObjectName(QStringLiteral("ESearch"));
    ESearch->setPlaceholderText(QStringLiteral("Search..."));
    ESearch->setClearButtonEnabled(true);
    layout->addWidget(ESearch);

    MemTable &table = connections().MT_Connections();
    const QList<std::pair<QString, QString>> columns{
        {QStringLiteral("username"), QStringLiteral("Username")},
        {QStringLiteral("DBAndDirect"), QStringLiteral("Database")},
        {QStringLiteral("type"), QStringLiteral("Type")},
        {QStringLiteral("savepassword"), QStringLiteral("Password")},
        {QStringLiteral("favorit"), QStringLiteral("Favorit")},
        {QStringLiteral("LastConnection"), QStringLiteral("Last Connection")},
        {QStringLiteral("note"), QStringLiteral("Note")},
    };
    QStringList names;
    for (const auto &[name, label] : columns) {
        table.fieldByName(name).setDisplayLabel(label);
        names.append(name);
    }
    m_gridModel = new ConnectionsGridModel(table, names, this);
    connect(ESearch, &QLineEdit::textChanged, m_gridModel, &ConnectionsGridModel::setSearchText);
    const QStringList fields = m_gridModel->shownFields();
    m_groupModel = new GroupingProxyModel(this);
    m_groupModel->setSourceModel(m_gridModel);
    m_groupModel->setGroupColumn(int(fields.indexOf(QStringLiteral("type"))));

    auto *groupPanel = new QLabel(QStringLiteral("Grouped by: Type"), panel);
    groupPanel->setObjectName(QStringLiteral("GroupPanel"));
    groupPanel->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(groupPanel);

    DBGridConnections = new QTreeView(panel);
    DBGridConnections->setObjectName(QStringLiteral("DBGridConnections"));
    DBGridConnections->setModel(m_groupModel);
    DBGridConnections->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridConnections->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridConnections->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridConnections->setAllColumnsShowFocus(true);
    DBGridConnections->setUniformRowHeights(true);
    DBGridConnections->setSortingEnabled(true);
    DBGridConnections->sortByColumn(-1, Qt::AscendingOrder);
    DBGridConnections->setContextMenuPolicy(Qt::ActionsContextMenu);
    QHeaderView *header = DBGridConnections->header();
    header->setStretchLastSection(true);
    header->setSectionsMovable(true);
    // The model keeps the table's field order; show the columns in the grid's own order.
    for (int visual = 0; visual < names.size(); ++visual)
        header->moveSection(header->visualIndex(int(fields.indexOf(names[visual]))), visual);
    for (const char *hidden : {"type", "favorit"})
        header->setSectionHidden(int(fields.indexOf(QLatin1String(hidden))), true);
    InstallColumnVisibilityMenu(*header);
    connect(m_groupModel, &QAbstractItemModel::modelReset, this, [this] {
        restoreGroupExpansion();
        selectCurrentRow();
    });
    connect(DBGridConnections, &QTreeView::collapsed, this,
            [this](const QModelIndex &group) { m_collapsedGroups.insert(group.data(GroupingProxyModel::GroupKeyRole).toString()); });
    connect(DBGridConnections, &QTreeView::expanded, this,
            [this](const QModelIndex &group) { m_collapsedGroups.remove(group.data(GroupingProxyModel::GroupKeyRole).toString()); });
    restoreGroupExpansion();
    connect(DBGridConnections, &QTreeView::doubleClicked, this, &TFrmConnections::connectWithGridRow);
    connect(DBGridConnections, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        if (!m_groupModel->mapToSource(index).isValid())
            return; // a group's title
        syncCurrentRowFromGrid();
        showRowLogon(connections().current());
    });
    // Enter connects with the row rather than pressing the dialog's default button.
    DBGridConnections->installEventFilter(this);
    connect(DBGridConnections->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { syncCurrentRowFromGrid(); });
    layout->addWidget(DBGridConnections);

    const auto addMenuAction = [this](const QString &text, auto slot) {
        auto *action = new QAction(text, DBGridConnections);
        connect(action, &QAction::triggered, this, slot);
        DBGridConnections->addAction(action);
        return action;
    };
    addMenuAction(QStringLiteral("Connect"), [this] { ConnectByGridRow(); });
    addMenuAction(QStringLiteral("Test"), [this] { TestConnect(true); });
    addMenuAction(QStringLiteral("New"), [this] { NewConnection(); });
    DBGridConnections->addAction(m_editAction);
    DBGridConnections->addAction(m_deleteAction);
    addMenuAction(QStringLiteral("Clone"), [this] { CloneConnection(); });
    return panel;
}

void TFrmConnections::createActions()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->addAction(QStringLiteral("New connection"), this, [this] { NewConnection(); });
    m_editAction = m_toolBar->addAction(QStringLiteral("Edit connection"), this, [this] { EditConnection(); });
    m_deleteAction = m_toolBar->addAction(QStringLiteral("Delete connection"), this, [this] { DeleteConnection(); });
    m_toolBar->addAction(QStringLiteral("Edit New connection"), this, [this] { EditNewConnection(); });
}

QWidget *TFrmConnections::createLogonPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    EUsername = new QLineEdit(panel);
    EUsername->setObjectName(QStringLiteral("EUsername"));
    EPassword = new QLineEdit(panel);
    EPassword->setObjectName(QStringLiteral("EPassword"));
    EPassword->setEchoMode(QLineEdit::Password);
    CBSavePassword = new QCheckBox(QStringLiteral("Save"), panel);
    CBSavePassword->setToolTip(QStringLiteral("Save password"));
    CBSavePassword->setChecked(true);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(EPassword);
    passwordRow->addWidget(CBSavePassword);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Username"), EUsername);
    form->addRow(QStringLiteral("Password"), passwordRow);
    layout->addLayout(form);

    PageControl = new QTabWidget(panel);
    PageControl->addTab(createTnsPage(), QStringLiteral("TNS"));
    PageControl->addTab(createDirectPage(), QStringLiteral("Direct"));
    layout->addWidget(PageControl);

    CBDirectMode = new QCheckBox(QStringLiteral("Direct mode"), panel);
    connect(CBDirectMode, &QCheckBox::toggled, this, [this](bool direct) { PageControl->setCurrentIndex(direct ? DirectPage : TnsPage); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) { CBDirectMode->setChecked(page == DirectPage); });
    auto *testLink = link(QStringLiteral("Test"), panel);
    connect(testLink, &QLabel::linkActivated, this, [this] { TestConnect(false); });
    auto *options = new QHBoxLayout;
    options->addWidget(CBDirectMode);
    options->addStretch();
    options->addWidget(testLink);
    layout->addLayout(options);

    CBSaveRec = new QCheckBox(QStringLiteral("Save"), panel);
    CBSaveRec->setToolTip(QStringLiteral("Save connection string"));
    CBSaveRec->setChecked(true);
    connect(CBSaveRec, &QCheckBox::toggled, this, [this](bool checked) {
        QFont font = CBSaveRec->font();
        font.setBold(!checked);
        CBSaveRec->setFont(font);
    });
    bConnect = new QPushButton(QStringLiteral("Connect"), panel);
    bConnect->setObjectName(QStringLiteral("bConnect"));
    bConnect->setDefault(true);
    connect(bConnect, &QPushButton::clicked, this, [this] { bConnectClick(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CBSaveRec);
    buttons->addStretch();
    buttons->addWidget(bConnect);
    layout->addLayout(buttons);
    return panel;
}

QWidget *TFrmConnections::createTnsPage()
{
    auto *page = new QWidget(this);
    CBDataBaseList = new QComboBox(page);
    CBDataBaseList->setObjectName(QStringLiteral("CBDataBaseList"));
    CBDataBaseList->setEditable(true);
    CBConnectMode = new QComboBox(page);
    CBConnectMode->setObjectName(QStringLiteral("CBConnectMode"));
    CBConnectMode->addItems(ConnectModes::managerTexts());
    connect(CBConnectMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        CBConnectMode2->setCurrentIndex(index < CBConnectMode2->count() ? index : -1);
    });
    auto *openTns = link(QStringLiteral("Open TNS File"), page);
    connect(openTns, &QLabel::linkActivated, this, [] {
        const QString path = GetCurrentTNSFilePath();
        if (path.isEmpty() || !QFile::exists(path))
            ShowInfoMsg(QStringLiteral("TNS file not found."));
        else
            ShellOpen(path);
    });
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Database"), CBDataBaseList);
    form->addRow(QStringLiteral("Connect"), CBConnectMode);
    form->addRow(openTns);
    return page;
}

QWidget *TFrmConnections::createDirectPage()
{
    auto *page = new QWidget(this);
    EHost = new QLineEdit(page);
    EHost->setObjectName(QStringLiteral("EHost"));
    EPort = new QLineEdit(QStringLiteral("1521"), page);
    EPort->setObjectName(QStringLiteral("EPort"));
    RBServiceName = new QRadioButton(QStringLiteral("Service name:"), page);
    RBServiceName->setChecked(true);
    RBSID = new QRadioButton(QStringLiteral("SID:"), page);
    EServiceName = new QLineEdit(page);
    EServiceName->setObjectName(QStringLiteral("EServiceName"));
    CBConnectMode2 = new QComboBox(page);
    CBConnectMode2->setObjectName(QStringLiteral("CBConnectMode2"));
    CBConnectMode2->addItems(ConnectModes::directTexts());
    connect(CBConnectMode2, &QComboBox::activated, this, [this](int index) { CBConnectMode->setCurrentIndex(index); });
    auto *nameKind = new QHBoxLayout;
    nameKind->addWidget(RBServiceName);
    nameKind->addWidget(RBSID);
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Host"), EHost);
    form->addRow(QStringLiteral("Port"), EPort);
    form->addRow(nameKind);
    form->addRow(QString(), EServiceName);
    form->addRow(QStringLiteral("Connect"), CBConnectMode2);
    return page;
}

QWidget *TFrmConnections::createEditPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelConnAddProps"));
    EConnectionNote = new QLineEdit(panel);
    EConnectionNote->setObjectName(QStringLiteral("EConnectionNote"));
    EConnectionNote->setMaxLength(500);
    CBType = new QComboBox(panel);
    CBType->setObjectName(QStringLiteral("CBType"));
    CBType->setEditable(true);
    ColorBox1 = new QComboBox(panel);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    ColorBox1->addItem(QStringLiteral("None"));
    ColorBox1->addItem(QStringLiteral("Custom..."));
    for (const auto &[name, color] : {std::pair{"Red", QColor(255, 204, 204)}, std::pair{"Green", QColor(204, 255, 204)},
                                      std::pair{"Blue", QColor(204, 221, 255)}, std::pair{"Yellow", QColor(255, 255, 204)},
                                      std::pair{"Orange", QColor(255, 229, 204)}, std::pair{"Purple", QColor(238, 214, 255)},
                                      std::pair{"Gray", QColor(224, 224, 224)}})
        addColorItem(ColorBox1, QString::fromLatin1(name), color);
    connect(ColorBox1, &QComboBox::activated, this, [this](int index) {
        if (index != ColorBox1->count() - 1)
            return;
        const QColor color = QColorDialog::getColor(Qt::white, this);
        if (color.isValid()) {
            addColorItem(ColorBox1, color.name(), color);
            ColorBox1->setCurrentIndex(ColorBox1->count() - 2);
        } else {
            ColorBox1->setCurrentIndex(0);
        }
    });
    CBProtectDrop = protectionBox(panel, QStringLiteral("CBProtectDrop"));
    CBProtectExecProgWnd = protectionBox(panel, QStringLiteral("CBProtectExecProgWnd"));
    CBProtectExecSQLTestWnd = protectionBox(panel, QStringLiteral("CBProtectExecSQLTestWnd"));

    auto *save = new QPushButton(QStringLiteral("Save"), panel);
    connect(save, &QPushButton::clicked, this, [this] { SaveEdit(); });
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), panel);
    connect(cancel, &QPushButton::clicked, this, [this] { CancelEdit(); });

    auto *form = new QFormLayout(panel);
    form->addRow(new QLabel(QStringLiteral("Additional property:"), panel));
    form->addRow(QStringLiteral("Note"), EConnectionNote);
    form->addRow(QStringLiteral("Type"), CBType);
    form->addRow(QStringLiteral("Color"), ColorBox1);
    form->addRow(QStringLiteral("Protect UI Drop command"), CBProtectDrop);
    form->addRow(QStringLiteral("Protect Execute command in Program Window"), CBProtectExecProgWnd);
    form->addRow(QStringLiteral("Protect Execute command in SQL and Test Window"), CBProtectExecSQLTestWnd);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    return panel;
}

void TFrmConnections::SetChooseType(TChooseType value)
{
    FChooseType = value;
    bConnect->setText(value == ctChoose ? QStringLiteral("Choose") : QStringLiteral("Connect"));
}

void TFrmConnections::ClearEditFields()
{
    showRecord(ConnectionRecord{});
    EPassword->clear();
    CBSavePassword->setChecked(true);
    CBSaveRec->setChecked(true);
    CBDirectMode->setChecked(Preferences().boolean(QStringLiteral("CBDirectMode")));
}

void TFrmConnections::ShowLogOn()
{
    ClearEditFields();
    exec();
}

void TFrmConnections::ConnectWithString(const QString &connectString)
{
    ClearEditFields();
    EUsername->setText(WithoutEnclosingQuotes(connectString));
    bConnectClick();
}

bool TFrmConnections::isEditing() const
{
    return SBConnAddProps->isVisibleTo(this);
}

void TFrmConnections::LoadPreferences()
{
    LoadGridPreferences(*DBGridConnections, Preferences());
    if (!isEditing())
        CBDirectMode->setChecked(Preferences().boolean(QStringLiteral("CBDirectMode")));
}

void TFrmConnections::showEvent(QShowEvent *event)
{
    loadTable();
    watchTnsFile();
    loadLayout();
    if (!isEditing())
        CBDirectMode->setChecked(Preferences().boolean(QStringLiteral("CBDirectMode")) || CBDirectMode->isChecked());
    if (connections().isEmpty())
        EUsername->setFocus();
    TBaseForm::showEvent(event);
}

bool TFrmConnections::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridConnections && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            connectWithGridRow(DBGridConnections->currentIndex());
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

void TFrmConnections::connectWithGridRow(const QModelIndex &index)
{
    // On a group the view opens or closes it.
    if (index.isValid() && !m_groupModel->isGroupRow(index))
        ConnectByGridRow();
}

void TFrmConnections::reject()
{
    if (confirmLeavingEdit())
        TBaseForm::reject();
}

void TFrmConnections::done(int result)
{
    saveLayout();
    TBaseForm::done(result);
}

void TFrmConnections::loadLayout()
{
    const QString fileName = GetPropStorageFileName();
    try {
        LoadFormSizeAndPosition(*this, fileName, mainWindowOr(*this));
        LoadGridColumnLayout(*DBGridConnections->header(), m_gridModel->shownFields(), IniFile::load(fileName),
                             gridSection(*this, *DBGridConnections));
    } catch (const Error &) {
        // An unreadable file leaves the form as it is; closing reports it.
    }
}

void TFrmConnections::saveLayout() const
{
    ChangePropStorage([this](IniFile &ini) {
        SaveGridColumnLayout(*DBGridConnections->header(), m_gridModel->shownFields(), ini,
                             gridSection(*this, *DBGridConnections));
        SaveFormSizeAndPosition(*this, ini);
    });
}

void TFrmConnections::loadTable()
{
    try {
        connections().load();
    } catch (const std::exception &) {
        // A damaged file was reported when the program first read it; the rows in memory stay usable.
    }
    updateTypeList();
    selectCurrentRow();
}

void TFrmConnections::updateTypeList()
{
    const QString typed = CBType->currentText();
    CBType->clear();
    CBType->addItems(connections().typeList());
    CBType->setCurrentText(typed);
}

void TFrmConnections::reloadServerList()
{
    // The file and its IFILEs may be large or on a slow share: they are read off the GUI thread, and the
    // latest read fills the list.
    auto *reader = new QFutureWatcher<QStringList>(this);
    m_aliasReader = reader;
    connect(reader, &QFutureWatcherBase::finished, this, [this, reader] {
        reader->deleteLater();
        if (reader != m_aliasReader)
            return;
        const QString typed = CBDataBaseList->currentText();
        CBDataBaseList->clear();
        CBDataBaseList->addItems(reader->result());
        CBDataBaseList->setCurrentText(typed);
    });
    reader->setFuture(runOnWorker([path = GetCurrentTNSFilePath()] { return ServerListOf(path); }));
}

void TFrmConnections::watchTnsFile()
{
    const QString path = GetCurrentTNSFilePath();
    if (path == TNSFileInfo->fileName())
        return;
    TNSFileInfo->setFileName(path);
    reloadServerList();
}

void TFrmConnections::selectCurrentRow()
{
    const int row = connections().MT_Connections().recNo() - 1;
    const QModelIndex index = m_groupModel->mapFromSource(m_gridModel->mapFromSource(m_gridModel->sourceModel()->index(row, 0)));
    if (index.isValid())
        DBGridConnections->setCurrentIndex(index);
    m_editAction->setVisible(!connections().isEmpty());
    m_deleteAction->setVisible(!connections().isEmpty());
}

void TFrmConnections::restoreGroupExpansion()
{
    for (int row = 0; row < m_groupModel->rowCount(); ++row) {
        const QModelIndex group = m_groupModel->index(row, 0);
        DBGridConnections->setFirstColumnSpanned(row, {}, true);
        DBGridConnections->setExpanded(group, !m_collapsedGroups.contains(group.data(GroupingProxyModel::GroupKeyRole).toString()));
    }
}

void TFrmConnections::syncCurrentRowFromGrid()
{
    const QModelIndex index = m_groupModel->mapToSource(DBGridConnections->currentIndex());
    if (index.isValid())
        connections().MT_Connections().setRecNo(m_gridModel->dataSetRow(index) + 1);
}

void TFrmConnections::setEditMode(bool editing, bool insert)
{
    FEditModeInsert = insert;
    m_editStart = editing ? editorState() : QVariantList();
    // Anything that moves the table off the edited row asks first; staying stops the move.
    connections().MT_Connections().setHandler(DataSetEvent::BeforeScroll, editing ? DataSetHandler([this](DataSet &) {
        if (!confirmLeavingEdit())
            throw SilentAbort();
    }) : DataSetHandler());
    SBConnAddProps->setVisible(editing);
    m_toolBar->setVisible(!editing);
    // The connection's fields take the whole window while it is edited.
    m_gridPanel->setVisible(!editing);
    CBSaveRec->setVisible(!editing);
    bConnect->setVisible(!editing);
    if (isVisible())
        fitToScreen();
    if (editing)
        EUsername->setFocus();
}

void TFrmConnections::fitToScreen()
{
    // The window's fixed minimum keeps its layout from growing it: the panels now shown get their
    // room, as far as the screen has it.
    layout()->activate();
    const QRect available = screen()->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const QSize wanted = size().expandedTo(sizeHint()).boundedTo(available.size() - frame);
    resize(wanted.expandedTo(layout()->minimumSize()));
    QRect placed = frameGeometry();
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    placed.moveTop(std::max(placed.top(), available.top()));
    move(placed.topLeft());
}

QVariantList TFrmConnections::editorState() const
{
    return {EUsername->text(),         EPassword->text(),           CBSavePassword->isChecked(),
            CBDataBaseList->currentText(), CBConnectMode->currentIndex(), CBDirectMode->isChecked(),
            EHost->text(),             EPort->text(),               RBSID->isChecked(),
            EServiceName->text(),      EConnectionNote->text(),     CBType->currentText(),
            ColorBox1->currentIndex(), CBProtectDrop->currentIndex(), CBProtectExecProgWnd->currentIndex(),
            CBProtectExecSQLTestWnd->currentIndex()};
}

bool TFrmConnections::confirmLeavingEdit()
{
    if (!isEditing())
        return true;
    const int answer = editorState() == m_editStart ? mrNo : UserQ_Confirm(QStringLiteral("Save?"));
    if (answer == mrCancel)
        return false;
    if (answer == mrYes)
        SaveEdit();
    else
        CancelEdit();
    return true;
}

int TFrmConnections::modeIndex() const
{
    return CBConnectMode->currentIndex();
}

void TFrmConnections::setModeIndex(int index)
{
    CBConnectMode->setCurrentIndex(index < 0 ? 0 : index);
}

bool TFrmConnections::logonFieldsEmpty() const
{
    const bool serverEmpty = CBDirectMode->isChecked() ? EHost->text().isEmpty() && EServiceName->text().isEmpty()
                                                       : CBDataBaseList->currentText().isEmpty();
    return EUsername->text().isEmpty() && EPassword->text().isEmpty() && serverEmpty;
}

bool TFrmConnections::logonFieldsLeaveToGridRow() const
{
    if (connections().isEmpty())
        return false;
    if (logonFieldsEmpty())
        return true;
    const ConnectionRecord row = connections().current();
    const bool direct = row.connType == ckDirect;
    if (!EPassword->text().isEmpty() || EUsername->text() != row.userName || CBDirectMode->isChecked() != direct
        || modeIndex() != ConnectModes::indexOfText(row.mode))
        return false;
    return direct ? EHost->text() == row.host && EPort->text() == row.port && EServiceName->text() == row.serviceName
                  : CBDataBaseList->currentText() == row.database;
}

LogonFields TFrmConnections::logonFields() const
{
    return {EUsername->text(), EPassword->text(), CBDataBaseList->currentText(), EHost->text(), EPort->text(),
            EServiceName->text(), modeIndex()};
}

void TFrmConnections::showLogonFields(const LogonFields &fields)
{
    EUsername->setText(fields.userName);
    EPassword->setText(fields.password);
    CBDataBaseList->setCurrentText(fields.database);
    EHost->setText(fields.host);
    EPort->setText(fields.port);
    EServiceName->setText(fields.serviceName);
    setModeIndex(fields.modeIndex);
}

void TFrmConnections::parseUsername()
{
    LogonFields fields = logonFields();
    UsernameIsConnectionString(fields, CBDirectMode->isChecked());
    showLogonFields(fields);
}

ConnectionRecord TFrmConnections::logonRecord() const
{
    ConnectionRecord record;
    record.userName = EUsername->text();
    if (CBSavePassword->isChecked() && !EPassword->text().isEmpty())
        record.password = CodePassw(EPassword->text());
    record.database = CBDataBaseList->currentText();
    record.mode = CBConnectMode->currentText();
    record.connType = CBDirectMode->isChecked() ? ckDirect : ckTns;
    record.host = EHost->text();
    record.port = EPort->text();
    record.serviceName = EServiceName->text();
    record.sid = RBSID->isChecked();
    return record;
}

ConnectionRecord TFrmConnections::recordFromControls() const
{
    ConnectionRecord record = logonRecord();
    record.type = CBType->currentText().trimmed();
    if (const QVariant color = ColorBox1->currentData(); color.isValid())
        record.rowColor = color.toInt();
    record.note = EConnectionNote->text();
    record.protection = {CBProtectDrop->currentIndex(), CBProtectExecProgWnd->currentIndex(), CBProtectExecSQLTestWnd->currentIndex()};
    return record;
}

void TFrmConnections::showRowLogon(const ConnectionRecord &record)
{
    EUsername->setText(record.userName);
    EPassword->clear();
    EPassword->setPlaceholderText(QString());
    CBDataBaseList->setCurrentText(record.database);
    setModeIndex(ConnectModes::indexOfText(record.mode));
    CBDirectMode->setChecked(record.connType == ckDirect);
    EHost->setText(record.host);
    EPort->setText(record.port);
    EServiceName->setText(record.serviceName);
    (record.sid ? RBSID : RBServiceName)->setChecked(true);
    // A password typed over the row is kept only as the row keeps its own.
    CBSavePassword->setChecked(record.savePassword());
}

void TFrmConnections::showRecord(const ConnectionRecord &record)
{
    showRowLogon(record);
    const std::optional<QString> saved = record.savePassword() ? DecodePassw(record.password) : std::optional<QString>(QString());
    EPassword->setText(saved.value_or(QString()));
    EPassword->setPlaceholderText(saved ? QString() : QStringLiteral("Saved password could not be read"));
    CBSavePassword->setChecked(record.savePassword() || record.id == 0);
    CBType->setCurrentText(record.type);
    ColorBox1->setCurrentIndex(0);
    if (record.rowColor) {
        const int found = ColorBox1->findData(*record.rowColor);
        if (found < 0)
            addColorItem(ColorBox1, fromWindowsColor(*record.rowColor).name(), fromWindowsColor(*record.rowColor));
        ColorBox1->setCurrentIndex(found < 0 ? ColorBox1->count() - 2 : found);
    }
    EConnectionNote->setText(record.note);
    CBProtectDrop->setCurrentIndex(record.protection.ProtDropCmd);
    CBProtectExecProgWnd->setCurrentIndex(record.protection.ProtExecProgWnd);
    CBProtectExecSQLTestWnd->setCurrentIndex(record.protection.ProtExecSQLTestWnd);
}

void TFrmConnections::bConnectClick()
{
    if (logonFieldsLeaveToGridRow()) {
        ConnectByGridRow();
        return;
    }
    parseUsername();
    if (FChooseType == ctChoose) {
        CBSaveRec->setChecked(true);
        if (EUsername->text().isEmpty()) {
            ShowErrorMsg(QStringLiteral("Username is empty"));
        } else if (EPassword->text().isEmpty()) {
            ShowErrorMsg(QStringLiteral("Password is empty"));
        } else {
            connections().storeConnected(logonRecord());
            accept();
        }
        return;
    }
    LogonRequest request = LogonRequest::fromRecord(logonRecord(), EPassword->text());
    request.id = 0;
    request.protection.reset();
    // A logon that failed stores nothing and leaves the form open, whatever connection is still in use;
    // one whose windows' sessions failed is no stored connection either, but the program is connected.
    const ConnectionController::LogonOutcome outcome = m_controller.ReconnectDatabase(request);
    if (outcome == ConnectionController::LogonOutcome::Failed)
        return;
    if (outcome == ConnectionController::LogonOutcome::Connected && CBSaveRec->isChecked())
        storeTypedConnection();
    if (m_controller.isConnected())
        accept();
}

void TFrmConnections::storeTypedConnection()
{
    const int id = connections().storeConnected(logonRecord());
    connections().addConnectionInfo(id);
    m_controller.adoptStoredConnection(connections().current());
    selectCurrentRow();
}

void TFrmConnections::ConnectByGridRow()
{
    if (connections().isEmpty())
        return;
    syncCurrentRowFromGrid();
    if (FChooseType == ctChoose) {
        accept();
        return;
    }
    m_controller.connectStored(connections().current().id);
    if (m_controller.isConnected())
        accept();
}

void TFrmConnections::TestConnect(bool fromGrid)
{
    if (fromGrid || logonFieldsLeaveToGridRow()) {
        if (connections().isEmpty())
            return;
        syncCurrentRowFromGrid();
        const ConnectionRecord record = connections().current();
        if (const std::optional<QString> password = m_controller.logonPassword(record))
            m_controller.TestConnect(LogonRequest::fromRecord(record, *password));
        return;
    }
    parseUsername();
    m_controller.TestConnect(LogonRequest::fromRecord(logonRecord(), EPassword->text()));
}

void TFrmConnections::NewConnection()
{
    ClearEditFields();
    CBDirectMode->setChecked(false);
    setEditMode(true, true);
}

void TFrmConnections::EditNewConnection()
{
    setEditMode(true, true);
}

bool TFrmConnections::selectRowForCommand()
{
    if (connections().isEmpty()) {
        ShowInfoMsg(QStringLiteral("Connection list is empty."));
        return false;
    }
    syncCurrentRowFromGrid();
    return true;
}

void TFrmConnections::EditConnection()
{
    if (!selectRowForCommand())
        return;
    showRecord(connections().current());
    setEditMode(true, false);
}

void TFrmConnections::DeleteConnection()
{
    if (!selectRowForCommand() || !UserQ(QStringLiteral("Do you really want to delete selected record(s)?")))
        return;
    connections().deleteCurrent();
    selectCurrentRow();
}

void TFrmConnections::CloneConnection()
{
    if (connections().isEmpty())
        return;
    syncCurrentRowFromGrid();
    connections().cloneCurrent();
    selectCurrentRow();
    EditConnection();
}

void TFrmConnections::SaveEdit()
{
    ConnectionRecord record = recordFromControls();
    if (!FEditModeInsert) {
        const ConnectionRecord stored = connections().current();
        record.id = stored.id;
        record.favorit = stored.favorit;
        record.lastConnection = stored.lastConnection;
        // A saved password that could not be read stays until the user types a new one.
        if (CBSavePassword->isChecked() && EPassword->text().isEmpty() && stored.savePassword()
            && !DecodePassw(stored.password))
            record.password = stored.password;
    }
    {
        // Saving a new row moves the table; that is not leaving the edit.
        const HandlersDetached saving(connections().MT_Connections(), {DataSetEvent::BeforeScroll});
        connections().saveRecord(record, FEditModeInsert);
    }
    updateTypeList();
    const ConnectionRecord saved = connections().current();
    // The connection in use takes its new protection levels at once.
    if (saved.id == m_controller.CurrentDBConnectionID() && m_controller.isConnected())
        ActiveConnectionSettings() = saved.protection;
    setEditMode(false, false);
    selectCurrentRow();
}

void TFrmConnections::CancelEdit()
{
    setEditMode(false, false);
}
