#include "tools/export/TFrmExportTables.h"

#include "core/controls/GridHelpers.h"
#include "core/desktop/DesktopShell.h"
#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/files/FileHelpers.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/ViewPreferences.h"
#include "core/services/CmdWindowServices.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectMenuServices.h"
#include "core/services/ObjectServices.h"
#include "core/services/SqlWindowServices.h"
#include "core/settings/SettingsStore.h"
#include "core/text/QuantityTexts.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridSearchPanel.h"
#include "platform/data/DataError.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/tasks/WorkerThreads.h"
#include "shell/connections/WaitCursor.h"
#include "shell/datamodules/BreakableCall.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"
#include "shell/dialogs/TDM_Dlg.h"
#include "tools/OracleHomeProgram.h"
#include "tools/dbascripts/CheckBoxColumnDelegate.h"
#include "core/preferences/DisplayFormats.h"
#include "core/sqltext/StatementText.h"
#include "tools/export/ExportTablesList.h"
#include "tools/export/TCSVExportThread.h"
#include "tools/export/TDBFExportThread.h"
#include "tools/export/TSQLExportThread.h"
#include "tools/export/TXMLExportThread.h"
#include "tools/export/TableFileExports.h"
#include "core/services/TextEncodingServices.h"
#include "core/texts/BuiltInTexts.h"
#include "core/texts/TextsStore.h"
#include "platform/oracle/session/SessionRuns.h"
#include "tools/export/TExpWrapper.h"
#include "tools/export/TFrmFieldsSelection.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <algorithm>
#include <numeric>

namespace {

constexpr int kStartFindDelayMs = 300;
// Rows handed to the grid per turn of the event loop: small enough never to stall it.
constexpr int kListBatchRows = 5000;
const QString kExportWhereHint = QStringLiteral("Example: 1 = 1 and ID = 100");
const QString kExportEllipsis = QStringLiteral(". . .");
const QString kNoTablesForExport = QStringLiteral("Tables for export wasn't found.");

QToolButton *exportEllipsisButton(QWidget &parent, const char *name)
{
    auto *button = new QToolButton(&parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(kExportEllipsis);
    return button;
}

QCheckBox *exportCheckBox(QWidget &parent, const char *name, const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption, &parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

QLabel *exportLinkLabel(QWidget &parent, const char *name, const QString &caption)
{
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()), &parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

QPushButton *exportButton(QWidget &parent, const char *name)
{
    auto *button = new QPushButton(QStringLiteral("Export"), &parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The delimiter of the CSV tab's item, or the box's text for any other state.
QChar csvDelimiterOf(const QComboBox &box)
{
    switch (box.currentIndex()) {
    case 0: return u'\t';
    case 1: return u';';
    case 2: return u',';
    case 3: return u' ';
    default: return box.currentText().isEmpty() ? QChar(u';') : box.currentText().front();
    }
}

// The quote of the CSV tab's item: none, double, single, or the box's text for any other state.
QChar csvQuoteOf(const QComboBox &box)
{
    switch (box.currentIndex()) {
    case 0: return {};
    case 1: return u'"';
    case 2: return u'\'';
    default: return box.currentText().isEmpty() ? QChar() : box.currentText().front();
    }
}

// The table list's fields; `required` for the window's own table, not for the worker's staging one.
void addListFields(MemTable &table, bool required)
{
    table.addField({QStringLiteral("OWNER"), FieldKind::String, 30, required});
    table.addField({QStringLiteral("TABLE_NAME"), FieldKind::String, 30, required});
    table.addField({QStringLiteral("Comments"), FieldKind::String, 4000});
}

QSpinBox *exportSpinBox(QWidget &parent, const char *name, int minimum, int value)
{
    auto *spin = new QSpinBox(&parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(minimum, 999999999);
    spin->setValue(value);
    return spin;
}

} // namespace

// A list read on the worker: the rows in a table of their own, handed to the grid afterwards.
struct TFrmExportTables::ListRead
{
    std::unique_ptr<MemTable> rows;
    QString error;
};

TFrmExportTables::TFrmExportTables()
    : TFrmMDIChild(QStringLiteral("Export Tables"), cftImmediately)
    , CBUsers(new QComboBox(this))
    , btnRefresh(new QToolButton(this))
    , DBGridExportTables(new DataGrid(this))
    , PageControl(new QTabWidget(this))
    , PMExportGrid(new QMenu(this))
    , PM_NLS_Lang(new QMenu(this))
{
    setObjectName(QStringLiteral("FrmExportTables"));
    addListFields(MT_ExpTables, true);
    MT_ExpTables.fieldByName(QStringLiteral("OWNER")).setDisplayLabel(QStringLiteral("Owner"));
    MT_ExpTables.fieldByName(QStringLiteral("TABLE_NAME")).setDisplayLabel(QStringLiteral("Table name"));
    MT_ExpTables.open();
    MT_DBF_Fields.addField({QStringLiteral("Ch"), FieldKind::Boolean});
    MT_DBF_Fields.addField({QStringLiteral("OriginalFieldName"), FieldKind::String, 30});
    MT_DBF_Fields.addField({QStringLiteral("DBFFieldName"), FieldKind::String, 30});
    MT_DBF_Fields.addField({QStringLiteral("Comment"), FieldKind::String, 4000});
    MT_DBF_Fields.addField({QStringLiteral("Datatype"), FieldKind::String, 100});
    MT_DBF_Fields.addField({QStringLiteral("Len"), FieldKind::Integer});
    MT_DBF_Fields.addField({QStringLiteral("Dec"), FieldKind::Integer});
    MT_DBF_Fields.fieldByName(QStringLiteral("Ch")).setDisplayLabel(QStringLiteral("Export"));
    MT_DBF_Fields.fieldByName(QStringLiteral("OriginalFieldName")).setDisplayLabel(QStringLiteral("Original field name"));
    MT_DBF_Fields.fieldByName(QStringLiteral("OriginalFieldName")).setReadOnly(true);
    MT_DBF_Fields.fieldByName(QStringLiteral("DBFFieldName")).setDisplayLabel(QStringLiteral("Dbf field name"));
    for (const char *hidden : {"Datatype", "Len", "Dec"})
        MT_DBF_Fields.fieldByName(QString::fromLatin1(hidden)).setVisible(false);
    MT_DBF_Fields.open();

    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(createExportDumpTab(), QStringLiteral("Export Dump"));
    PageControl->addTab(createSqlScriptsTab(), QStringLiteral("SQL Scripts"));
    PageControl->addTab(createXmlTab(), QStringLiteral("XML"));
    PageControl->addTab(createCsvTab(), QStringLiteral("CSV"));
    PageControl->addTab(createDbfTab(), QStringLiteral("DBF"));
    PageControl->addTab(createExportingTab(), QStringLiteral("Exporting..."));
    PageControl->setCurrentIndex(0);
    showProgressTab(false);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(createListPanel());
    splitter->addWidget(PageControl);
    splitter->setStretchFactor(0, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter, 1);
    CreateWindowStatusBar();
    createGridMenu();

    TimerStartFind.setSingleShot(true);
    TimerStartFind.setInterval(kStartFindDelayMs);
    connect(&TimerStartFind, &QTimer::timeout, this, &TFrmExportTables::TimerStartFindTimer);

    if (DM_SPR) {
        CBUsers->addItems({kExportAllUsers.toString(), kExportCurrentUser.toString()});
        CBUsers->addItems(DM_SPR->UsersListWithPublic().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    }
    LoadPreferences();
}

TFrmExportTables::~TFrmExportTables()
{
    // A list read still running is left to end on its own (the window closes at once): it holds
    // nothing of the window, and its run scope frees the main session when it ends.
    // An export worker stops at its next row once broken and calls nothing here: a plain wait is safe.
    if (m_exportThread) {
        m_exportThread->Break();
        m_exportThread->wait();
    }
}

QWidget *TFrmExportTables::createListPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 0);
    auto *ownerRow = new QHBoxLayout;
    ownerRow->addWidget(new QLabel(QStringLiteral("Owner"), panel));
    CBUsers->setObjectName(QStringLiteral("CBUsers"));
    CBUsers->setEditable(true);
    CBUsers->setMaxVisibleItems(15);
    CBUsers->setMinimumWidth(220);
    ownerRow->addWidget(CBUsers);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setText(QStringLiteral("Refresh"));
    btnRefresh->setToolTip(QStringLiteral("Refresh (F5)"));
    connect(btnRefresh, &QToolButton::clicked, this, &TFrmExportTables::RefreshTablesList);
    ownerRow->addWidget(btnRefresh);
    ownerRow->addStretch(1);
    column->addLayout(ownerRow);

    DBGridExportTables->setObjectName(QStringLiteral("DBGridExportTables"));
    DBGridExportTables->setDataSet(&MT_ExpTables);
    DBGridExportTables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridExportTables->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridExportTables->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridExportTables->setFilterRowVisible(true);
    DBGridExportTables->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGridExportTables->horizontalHeader()->setStretchLastSection(true);
    connect(DBGridExportTables->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmExportTables::rowMoved);
    column->addWidget(new GridSearchPanel(*DBGridExportTables, panel));
    column->addWidget(DBGridExportTables, 1);
    return panel;
}

QLineEdit *TFrmExportTables::addWhereRow(QWidget &tab, QGridLayout &grid, int row, const char *editName,
                                         const char *buttonName)
{
    auto *edit = new QLineEdit(&tab);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setPlaceholderText(kExportWhereHint);
    QToolButton *button = exportEllipsisButton(tab, buttonName);
    connect(button, &QToolButton::clicked, this, [edit] {
        QString text = edit->text();
        if (CodeAssist::get().ShowSQLTextEditor(text, false, steUnknown, nullptr, {}))
            edit->setText(text);
    });
    grid.addWidget(new QLabel(QStringLiteral("Where"), &tab), row, 0);
    grid.addWidget(edit, row, 1);
    grid.addWidget(button, row, 2);
    return edit;
}

QLineEdit *TFrmExportTables::addOutputFileRow(QWidget &tab, QGridLayout &grid, int row, const char *editName,
                                              const char *buttonName, const char *linkName,
                                              const QString &linkCaption, const QString &defaultExt,
                                              const QString &filter)
{
    auto *edit = new QLineEdit(&tab);
    edit->setObjectName(QString::fromLatin1(editName));
    QToolButton *button = exportEllipsisButton(tab, buttonName);
    connect(button, &QToolButton::clicked, this, [this, edit, defaultExt, filter] {
        if (!DM_Dlg)
            return;
        SharedFileDialog &dialog = DM_Dlg->SaveDialog1;
        dialog.FileName.clear();
        dialog.DefaultExt = defaultExt;
        dialog.Filter = filter;
        if (dialog.Execute(this))
            edit->setText(dialog.FileName);
    });
    QLabel *link = exportLinkLabel(tab, linkName, linkCaption);
    connect(link, &QLabel::linkActivated, this, [edit] { OpenDirectoryAndLocateFile(edit->text()); });
    grid.addWidget(link, row, 0);
    grid.addWidget(edit, row, 1);
    grid.addWidget(button, row, 2);
    return edit;
}

QWidget *TFrmExportTables::createExportDumpTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabExportDump"));
    auto *grid = new QGridLayout(tab);
    EExpDumpWhere = addWhereRow(*tab, *grid, 0, "EExpDumpWhere", "btnExpDumpWhereWindow");
    // The dump's folder opens from its label, as the other tabs' "Open folder" links do.
    EExpDumpOutputFile = addOutputFileRow(*tab, *grid, 1, "EExpDumpOutputFile", "btnExpDumpChooseFile",
                                          "LabelExpDumpOutputFile", QStringLiteral("Output file"), {}, {});

    EExpDumpExpExec = new QLineEdit(tab);
    EExpDumpExpExec->setObjectName(QStringLiteral("EExpDumpExpExec"));
    EExpDumpExpExec->setPlaceholderText(QStringLiteral("exp"));
    QToolButton *expPath = exportEllipsisButton(*tab, "btnExpDumpExpPath");
    connect(expPath, &QToolButton::clicked, this, [this] {
        if (!DM_Dlg)
            return;
        SharedFileDialog &dialog = DM_Dlg->OpenDialog1;
        dialog.FileName = QStringLiteral("exp");
        dialog.DefaultExt.clear();
        dialog.Filter.clear();
        if (dialog.Execute(this))
            EExpDumpExpExec->setText(dialog.FileName);
    });
    grid->addWidget(new QLabel(QStringLiteral("Export executable"), tab), 2, 0);
    grid->addWidget(EExpDumpExpExec, 2, 1);
    grid->addWidget(expPath, 2, 2);

    SEExpDumpBufferSize = exportSpinBox(*tab, "SEExpDumpBufferSize", 1, 4);
    auto *bufferRow = new QHBoxLayout;
    bufferRow->addWidget(SEExpDumpBufferSize);
    bufferRow->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("Buffer size (KB)"), tab), 3, 0);
    grid->addLayout(bufferRow, 3, 1);

    auto *switches = new QGridLayout;
    CBExpDumpCompress = exportCheckBox(*tab, "CBExpDumpCompress", QStringLiteral("Compress"), false);
    CBExpDumpConsistent = exportCheckBox(*tab, "CBExpDumpConsistent", QStringLiteral("Consistent"), false);
    CBExpDumpConstraints = exportCheckBox(*tab, "CBExpDumpConstraints", QStringLiteral("Constraints"), false);
    CBExpDumpDirect = exportCheckBox(*tab, "CBExpDumpDirect", QStringLiteral("Direct"), false);
    CBExpDumpGrants = exportCheckBox(*tab, "CBExpDumpGrants", QStringLiteral("Grants"), false);
    CBExpDumpIndexes = exportCheckBox(*tab, "CBExpDumpIndexes", QStringLiteral("Indexes"), false);
    CBExpDumpRows = exportCheckBox(*tab, "CBExpDumpRows", QStringLiteral("Rows"), true);
    CBExpDumpTriggers = exportCheckBox(*tab, "CBExpDumpTriggers", QStringLiteral("Triggers"), false);
    QCheckBox *const boxes[] = {CBExpDumpCompress, CBExpDumpConsistent, CBExpDumpConstraints, CBExpDumpDirect,
                                      CBExpDumpGrants,   CBExpDumpIndexes,    CBExpDumpRows,        CBExpDumpTriggers};
    for (int i = 0; i < 8; ++i)
        switches->addWidget(boxes[i], i / 4, i % 4);
    grid->addLayout(switches, 4, 1);

    CBExpDumpZipFile = exportCheckBox(*tab, "CBExpDumpZipFile", QStringLiteral("Zip file"), false);
    CBExpDumpSetNLSLang = exportCheckBox(*tab, "CBExpDumpSetNLSLang", QStringLiteral("NLS Lang"), true);
    CBExpDumpNLSLang = new QComboBox(tab);
    CBExpDumpNLSLang->setObjectName(QStringLiteral("CBExpDumpNLSLang"));
    CBExpDumpNLSLang->setEditable(true);
    CBExpDumpNLSLang->addItems(NlsLangItems());
    CBExpDumpNLSLang->setMinimumWidth(260);
    connect(CBExpDumpSetNLSLang, &QCheckBox::toggled, CBExpDumpNLSLang, &QWidget::setEnabled);
    btnExpDumpNLSLang = exportEllipsisButton(*tab, "btnExpDumpNLSLang");
    btnExpDumpNLSLang->setMenu(PM_NLS_Lang);
    btnExpDumpNLSLang->setPopupMode(QToolButton::InstantPopup);
    PM_NLS_Lang->setObjectName(QStringLiteral("PM_NLS_Lang"));
    connect(PM_NLS_Lang->addAction(QStringLiteral("Set from client")), &QAction::triggered, this,
            &TFrmExportTables::SetNlsLangFromClient);
    QMenu *fromServer = PM_NLS_Lang->addMenu(QStringLiteral("Set from DB server"));
    const std::pair<QString, QStringView> views[] = {{QStringLiteral("Database parameters"), kNlsDatabaseView},
                                                     {QStringLiteral("Instance parameters"), kNlsInstanceView},
                                                     {QStringLiteral("Session parameters"), kNlsSessionView}};
    for (const auto &[caption, view] : views)
        connect(fromServer->addAction(caption), &QAction::triggered, this,
                [this, view = view.toString()] { SetNlsLangFromServer(view); });
    auto *optionsRow = new QHBoxLayout;
    optionsRow->addWidget(CBExpDumpZipFile);
    optionsRow->addSpacing(16);
    optionsRow->addWidget(CBExpDumpSetNLSLang);
    optionsRow->addWidget(CBExpDumpNLSLang, 1);
    optionsRow->addWidget(btnExpDumpNLSLang);
    grid->addLayout(optionsRow, 5, 1);

    LabelTNSFileLink = exportLinkLabel(*tab, "LabelTNSFileLink", QStringLiteral("Show Export Commands"));
    connect(LabelTNSFileLink, &QLabel::linkActivated, this, &TFrmExportTables::LabelTNSFileLinkClick);
    btnExportDump = new QPushButton(QStringLiteral("Export"), tab);
    btnExportDump->setObjectName(QStringLiteral("btnExportDump"));
    connect(btnExportDump, &QPushButton::clicked, this, &TFrmExportTables::btnExportDumpClick);
    auto *commandRow = new QHBoxLayout;
    commandRow->addWidget(LabelTNSFileLink);
    commandRow->addStretch(1);
    commandRow->addWidget(btnExportDump);
    grid->addLayout(commandRow, 6, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(7, 1);
    return tab;
}

QWidget *TFrmExportTables::createSqlScriptsTab()
{
    auto *tab = new QWidget(this);
    auto *grid = new QGridLayout(tab);
    auto *statements = new QHBoxLayout;
    CBSQLScriptsDropTables = exportCheckBox(*tab, "CBSQLScriptsDropTables", QStringLiteral("Drop tables"), false);
    CBSQLScriptsCreateTables = exportCheckBox(*tab, "CBSQLScriptsCreateTables", QStringLiteral("Create tables"), false);
    CBSQLScriptsTruncateTables = exportCheckBox(*tab, "CBSQLScriptsTruncateTables", QStringLiteral("Truncate tables"), false);
    CBSQLScriptsDeleteRecords = exportCheckBox(*tab, "CBSQLScriptsDeleteRecords", QStringLiteral("Delete records"), false);
    CBSQLScriptsDisableTriggers = exportCheckBox(*tab, "CBSQLScriptsDisableTriggers", QStringLiteral("Disable triggers"), false);
    for (QCheckBox *box : {CBSQLScriptsDropTables, CBSQLScriptsCreateTables, CBSQLScriptsTruncateTables,
                           CBSQLScriptsDeleteRecords, CBSQLScriptsDisableTriggers})
        statements->addWidget(box);
    statements->addStretch(1);
    // Dropped tables need neither truncating nor deleting; the check marks stay for when they return.
    connect(CBSQLScriptsDropTables, &QCheckBox::toggled, this, [this](bool dropped) {
        CBSQLScriptsTruncateTables->setEnabled(!dropped);
        CBSQLScriptsDeleteRecords->setEnabled(!dropped);
    });
    grid->addLayout(statements, 0, 0, 1, 3);

    SESQLScriptCommitEvery = exportSpinBox(*tab, "SESQLScriptCommitEvery", 0, 5000);
    CBSQLHints = new QComboBox(tab);
    CBSQLHints->setObjectName(QStringLiteral("CBSQLHints"));
    CBSQLHints->setEditable(true);
    CBSQLHints->addItems({QStringLiteral("append"), QStringLiteral("no_append"), QStringLiteral("parallel"),
                          QStringLiteral("no_parallel")});
    CBSQLHints->setCurrentText({});
    auto *commitRow = new QHBoxLayout;
    commitRow->addWidget(new QLabel(QStringLiteral("Commit every"), tab));
    commitRow->addWidget(SESQLScriptCommitEvery);
    commitRow->addWidget(new QLabel(QStringLiteral("records (0 = never)"), tab));
    commitRow->addSpacing(16);
    commitRow->addWidget(new QLabel(QStringLiteral("Hints:"), tab));
    commitRow->addWidget(CBSQLHints);
    commitRow->addStretch(1);
    grid->addLayout(commitRow, 1, 0, 1, 3);

    ESQLScriptWhere = addWhereRow(*tab, *grid, 2, "ESQLScriptWhere", "btnSQLScriptsWhereWindow");
    ESQLScriptOutputFile = addOutputFileRow(*tab, *grid, 3, "ESQLScriptOutputFile", "btnSQLScriptsChooseFile",
                                            "Label18", QStringLiteral("Open folder"), QStringLiteral("sql"), {});
    CBSQLToClipboard = exportCheckBox(*tab, "CBSQLToClipboard", QStringLiteral("To Clipboard"), false);
    CBSQLScriptsZipFile = exportCheckBox(*tab, "CBSQLScriptsZipFile", QStringLiteral("Zip file"), false);
    btnExportSQLScripts = exportButton(*tab, "btnExportSQLScripts");
    connect(btnExportSQLScripts, &QPushButton::clicked, this, &TFrmExportTables::btnExportSQLScriptsClick);
    auto *commandRow = new QHBoxLayout;
    commandRow->addWidget(CBSQLToClipboard);
    commandRow->addWidget(CBSQLScriptsZipFile);
    commandRow->addStretch(1);
    commandRow->addWidget(btnExportSQLScripts);
    grid->addLayout(commandRow, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    return tab;
}

QPushButton *TFrmExportTables::fieldsSelectionButton(QWidget &tab, const char *name)
{
    auto *button = new QPushButton(QStringLiteral("Fields Selection"), &tab);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, this, &TFrmExportTables::btnFieldsSelectionClick);
    return button;
}

QPushButton *TFrmExportTables::addOptionsAndExport(QWidget &tab, QGridLayout &grid, QLayout *options,
                                                   const char *exportName)
{
    grid.addLayout(options, 2, 1);
    QPushButton *button = exportButton(tab, exportName);
    grid.addWidget(button, 3, 1, Qt::AlignRight);
    grid.setColumnStretch(1, 1);
    grid.setRowStretch(4, 1);
    return button;
}

QWidget *TFrmExportTables::createXmlTab()
{
    auto *tab = new QWidget(this);
    auto *grid = new QGridLayout(tab);
    EXMLWhere = addWhereRow(*tab, *grid, 0, "EXMLWhere", "btnXMLWhereWindow");
    EXMLOutputFile = addOutputFileRow(*tab, *grid, 1, "EXMLOutputFile", "btnXMLChooseFile", "LabelXMLOpenFolder",
                                      QStringLiteral("Open folder"), QStringLiteral("xml"), QStringLiteral("|*.xml"));
    QPushButton *fields = fieldsSelectionButton(*tab, "btnXMLFieldsSelection");
    CBXMLReadable = exportCheckBox(*tab, "CBXMLReadable", QStringLiteral("Readable"), true);
    CBXMLAddEmptyRecord = exportCheckBox(*tab, "CBXMLAddEmptyRecord",
                                   QStringLiteral("Add empty record if value is null (<field />)"), true);
    CBXMLToClipboard = exportCheckBox(*tab, "CBXMLToClipboard", QStringLiteral("To Clipboard"), false);
    CBXMLCompress = exportCheckBox(*tab, "CBXMLCompress", QStringLiteral("Compress (add .zip file)"), true);
    auto *options = new QGridLayout;
    options->addWidget(fields, 0, 0);
    options->addWidget(CBXMLReadable, 0, 1);
    options->addWidget(CBXMLAddEmptyRecord, 0, 2);
    options->addWidget(CBXMLToClipboard, 1, 1);
    options->addWidget(CBXMLCompress, 1, 2);
    btnExportXML = addOptionsAndExport(*tab, *grid, options, "btnExportXML");
    connect(btnExportXML, &QPushButton::clicked, this, &TFrmExportTables::btnExportXMLClick);
    return tab;
}

QWidget *TFrmExportTables::createCsvTab()
{
    auto *tab = new QWidget(this);
    auto *grid = new QGridLayout(tab);
    ECSVWhere = addWhereRow(*tab, *grid, 0, "ECSVWhere", "btnCSVWhereWindow");
    ECSVOutputFile = addOutputFileRow(*tab, *grid, 1, "ECSVOutputFile", "btnCSVChooseFile", "LabelCSVOpenFolder",
                                      QStringLiteral("Open folder"), QStringLiteral("csv"), QStringLiteral("|*.csv"));
    CBDelimiter = new QComboBox(tab);
    CBDelimiter->setObjectName(QStringLiteral("CBDelimiter"));
    CBDelimiter->addItems({QStringLiteral("Tab"), QStringLiteral("Semicolon (;)"), QStringLiteral("Comma (,)"),
                           QStringLiteral("Space")});
    CBDelimiter->setCurrentIndex(1);
    CBQuote = new QComboBox(tab);
    CBQuote->setObjectName(QStringLiteral("CBQuote"));
    CBQuote->addItems({QStringLiteral("None"), QStringLiteral("\""), QStringLiteral("'")});
    CBQuote->setCurrentIndex(1);
    QPushButton *fields = fieldsSelectionButton(*tab, "btnCSVFieldsSelection");
    CBCSVAddFieldNames = exportCheckBox(*tab, "CBCSVAddFieldNames", QStringLiteral("Add field names"), true);
    CBCSVToClipboard = exportCheckBox(*tab, "CBCSVToClipboard", QStringLiteral("To Clipboard"), false);
    CBCSVCompress = exportCheckBox(*tab, "CBCSVCompress", QStringLiteral("Compress (add .zip file)"), true);
    auto *options = new QGridLayout;
    options->addWidget(new QLabel(QStringLiteral("Delimiter"), tab), 0, 0);
    options->addWidget(CBDelimiter, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("Quote character"), tab), 0, 2);
    options->addWidget(CBQuote, 0, 3);
    options->addWidget(fields, 1, 0);
    options->addWidget(CBCSVAddFieldNames, 1, 1);
    options->addWidget(CBCSVToClipboard, 1, 2);
    options->addWidget(CBCSVCompress, 1, 3);
    btnExportCSV = addOptionsAndExport(*tab, *grid, options, "btnExportCSV");
    connect(btnExportCSV, &QPushButton::clicked, this, &TFrmExportTables::btnExportCSVClick);
    return tab;
}

QWidget *TFrmExportTables::createDbfTab()
{
    auto *tab = new QWidget(this);
    auto *grid = new QGridLayout(tab);
    EDBFWhere = addWhereRow(*tab, *grid, 0, "EDBFWhere", "btnDBFWhereWindow");
    EDBFOutputFile = addOutputFileRow(*tab, *grid, 1, "EDBFOutputFile", "btnDBFChooseFile", "LabelDBFOpenFolder",
                                      QStringLiteral("Open folder"), QStringLiteral("dbf"), QStringLiteral("|*.dbf"));
    btnDBFRefreshFields = new QPushButton(QStringLiteral("Refresh fields"), tab);
    btnDBFRefreshFields->setObjectName(QStringLiteral("btnDBFRefreshFields"));
    connect(btnDBFRefreshFields, &QPushButton::clicked, this, &TFrmExportTables::btnDBFRefreshFieldsClick);
    DBGridFieldsSelection = new DataGrid(tab);
    DBGridFieldsSelection->setObjectName(QStringLiteral("DBGridFieldsSelection"));
    DBGridFieldsSelection->setDataSet(&MT_DBF_Fields);
    DBGridFieldsSelection->setItemDelegateForColumn(0, new CheckBoxColumnDelegate(DBGridFieldsSelection));
    // A chosen field whose name is too long for the file is shown red.
    DBGridFieldsSelection->setCellBackground([this](int record, int) {
        const bool chosen = MT_DBF_Fields.valueAt(record, 0).toBool();
        const QString name = MT_DBF_Fields.valueAt(record, 2).toString().trimmed();
        return chosen && name.size() > kDbfNameLength ? QBrush(Qt::red) : QBrush();
    });
    CBDBFOEM = exportCheckBox(*tab, "CBDBFOEM", QStringLiteral("OEM"), false);
    CBDBFCompress = exportCheckBox(*tab, "CBDBFCompress", QStringLiteral("Compress (add .zip file)"), true);
    btnExportDBF = exportButton(*tab, "btnExportDBF");
    connect(btnExportDBF, &QPushButton::clicked, this, &TFrmExportTables::btnExportDBFClick);
    auto *commandRow = new QHBoxLayout;
    commandRow->addWidget(btnDBFRefreshFields);
    commandRow->addWidget(CBDBFOEM);
    commandRow->addWidget(CBDBFCompress);
    commandRow->addStretch(1);
    commandRow->addWidget(btnExportDBF);
    grid->addWidget(DBGridFieldsSelection, 2, 0, 1, 3);
    grid->addLayout(commandRow, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    return tab;
}

QWidget *TFrmExportTables::createExportingTab()
{
    TabExporting = new QWidget(this);
    TabExporting->setObjectName(QStringLiteral("TabExporting"));
    auto *column = new QVBoxLayout(TabExporting);
    LabelRecExporting = new QLabel(TabExporting);
    LabelRecExporting->setObjectName(QStringLiteral("LabelRecExporting"));
    LabelTimeExporting = new QLabel(TabExporting);
    LabelTimeExporting->setObjectName(QStringLiteral("LabelTimeExporting"));
    LabelInfExporting = new QLabel(TabExporting);
    LabelInfExporting->setObjectName(QStringLiteral("LabelInfExporting"));
    LabelInfExporting->setWordWrap(true);
    MemoExporting = new QPlainTextEdit(TabExporting);
    MemoExporting->setObjectName(QStringLiteral("MemoExporting"));
    MemoExporting->setReadOnly(true);
    MemoExporting->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    bBreak = new QPushButton(QStringLiteral("Break"), TabExporting);
    bBreak->setObjectName(QStringLiteral("bBreak"));
    connect(bBreak, &QPushButton::clicked, this, &TFrmExportTables::BreakSQL);
    column->addWidget(LabelRecExporting);
    column->addWidget(LabelTimeExporting);
    column->addWidget(LabelInfExporting);
    column->addWidget(MemoExporting, 1);
    column->addWidget(bBreak, 0, Qt::AlignLeft);
    return TabExporting;
}

void TFrmExportTables::createGridMenu()
{
    PMExportGrid->setObjectName(QStringLiteral("PMExportGrid"));
    const auto add = [this](QMenu &menu, const QString &caption, auto handler) {
        QAction *action = menu.addAction(caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    const auto forChosen = [this](auto perTable) { return [this, perTable] { forEachChosen(perTable); }; };
    miView = add(*PMExportGrid, QStringLiteral("View"), forChosen([](const QString &owner, const QString &name) {
        ObjectOps::get().OpenObjectEditor(wjTable, owner, name, {}, false, true, {});
    }));
    add(*PMExportGrid, QStringLiteral("Open"), forChosen([](const QString &owner, const QString &name) {
        ObjectOps::get().OpenObjectEditor(wjTable, owner, name, {}, false, false, {});
    }));
    miViewData = add(*PMExportGrid, QStringLiteral("View data"), forChosen([](const QString &owner, const QString &name) {
        ObjectOps::get().QueryObject(wjTable, owner, name, true, {}, {});
    }));
    add(*PMExportGrid, QStringLiteral("Query data"), forChosen([](const QString &owner, const QString &name) {
        ObjectOps::get().QueryObject(wjTable, owner, name, false, {}, {});
    }));
    add(*PMExportGrid, QStringLiteral("Links"), forChosen([](const QString &owner, const QString &name) {
        ObjectMenuOps::get().ShowLinksObjectsFor(owner + QLatin1Char('.') + name);
    }));
    add(*PMExportGrid, QStringLiteral("DDL"), &TFrmExportTables::showDdlOfChosen);
    QMenu *metadata = PMExportGrid->addMenu(QStringLiteral("dbms_metadata"));
    add(*metadata, QStringLiteral("DDL"), [this] { showMetadataOfChosen(false); });
    add(*metadata, QStringLiteral("XML"), [this] { showMetadataOfChosen(true); });
    PMExportGrid->addSeparator();
    add(*PMExportGrid, QStringLiteral("Refresh List"), &TFrmExportTables::RefreshTablesList);
    connect(PMExportGrid, &QMenu::aboutToShow, this, [this] {
        const bool readOnlyItems = Preferences().boolean(QStringLiteral("CBShowReadOnlyMenuItems"));
        miView->setVisible(readOnlyItems);
        miViewData->setVisible(readOnlyItems);
    });
    connect(DBGridExportTables, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PMExportGrid->popup(DBGridExportTables->viewport()->mapToGlobal(at));
    });
}

void TFrmExportTables::PrintPage()
{
    if (!DM_Dlg)
        return;
    DM_Dlg->PrintDBGridEh1.setGrid(DBGridExportTables);
    DM_Dlg->PrintDBGridEh1.print(DM_Dlg->printer());
}

void TFrmExportTables::LoadPreferences()
{
    TFrmMDIChild::LoadPreferences();
    LoadGridPreferences(*DBGridExportTables, Preferences());
}

void TFrmExportTables::SetStatusBarTimer(double execTimeInSec)
{
    LabelTimeExporting->setText(execTimeInSec < 0 ? QString()
                                                  : QStringLiteral("Time: ") + GetTimeFromSec(execTimeInSec, 0));
}

void TFrmExportTables::keyPressEvent(QKeyEvent *event)
{
    TFrmMDIChild::keyPressEvent(event);
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier)
        RefreshTablesList();
}

void TFrmExportTables::showEvent(QShowEvent *event)
{
    TFrmMDIChild::showEvent(event);
    if (!bStartListLoaded && !m_listLoad)
        TimerStartFind.start();
}

void TFrmExportTables::TimerStartFindTimer()
{
    TimerStartFind.stop();
    CBUsers->setCurrentText(UserForFind);
    try {
        RefreshTablesList();
    } catch (const SilentAbort &) {
        // Said already; the list stays empty.
    }
}

void TFrmExportTables::RefreshTablesList()
{
    if (m_listLoad)
        return;
    MT_ExpTables.emptyTable();
    CheckMainSessionConn_Abort();
    const ExportTablesListQuery list = ExportTablesList(CBUsers->currentText().trimmed(), DM->User);
    StartLoadingEx(*DBGridExportTables, {});
    OracleSession *session = &DM->OraSessionMain;
    QThread *guiThread = thread();
    auto read = std::make_shared<ListRead>();
    m_listLoad = new QFutureWatcher<void>(this);
    connect(m_listLoad, &QFutureWatcherBase::finished, this, [this, read] { listRead(read); });
    // The main session is busy until the list is read, also when the window closes meanwhile.
    m_listLoad->setFuture(runOnWorker([session, list, read, guiThread,
                                             running = std::make_shared<SessionRunScope>(session, windowTitle())]() mutable {
        const auto endRun = qScopeGuard([&running] { running.reset(); });
        try {
            OracleQuery query(session);
            query.setSql(list.sql);
            if (list.owner)
                query.paramByName(QStringLiteral("owner")).value = *list.owner;
            query.setFetchAll(true);
            query.open();
            auto rows = std::make_unique<MemTable>();
            addListFields(*rows, false);
            rows->open();
            rows->loadFromDataSet(query);
            rows->moveToThread(guiThread);
            read->rows = std::move(rows);
        } catch (const OracleError &error) {
            read->error = error.message();
        } catch (const Error &error) {
            read->error = error.message();
        } catch (const std::exception &error) {
            read->error = QString::fromLocal8Bit(error.what());
        }
    }));
}

void TFrmExportTables::listRead(std::shared_ptr<ListRead> read)
{
    m_listLoad->deleteLater();
    m_listLoad = nullptr;
    if (!read->error.isEmpty() || !read->rows) {
        listLoaded(read->error);
        return;
    }
    appendListBatch(std::move(read), 0);
}

void TFrmExportTables::appendListBatch(std::shared_ptr<ListRead> read, int from)
{
    const int count = std::min(kListBatchRows, read->rows->recordCount() - from);
    if (count > 0) {
        const QSignalBlocker quiet(DBGridExportTables->selectionModel());
        MT_ExpTables.appendRowsOf(*read->rows, from, count);
    }
    if (from + count < read->rows->recordCount()) {
        QTimer::singleShot(0, this, [this, read, next = from + count] { appendListBatch(read, next); });
        return;
    }
    listLoaded({});
}

void TFrmExportTables::listLoaded(const QString &error)
{
    EndLoadingEx(*DBGridExportTables);
    // The row numbers of the indicator are drawn afresh for the new rows.
    DBGridExportTables->verticalHeader()->setVisible(false);
    DBGridExportTables->verticalHeader()->setVisible(true);
    const bool firstList = !bStartListLoaded;
    bStartListLoaded = true;
    if (firstList && hasTables())
        OptimizeAllColsWidthPlus(*DBGridExportTables, MT_ExpTables, 450);
    if (hasTables())
        DBGridExportTables->setCurrentIndex(DBGridExportTables->model()->index(std::max(rowOfTable(m_tableToLocate), 0), 1));
    m_tableToLocate.clear();
    rowMoved();
    Q_EMIT tablesListLoaded();
    if (!error.isEmpty())
        ShowErrorMsg(error);
}

void TFrmExportTables::locateTable(const QString &tableName)
{
    m_tableToLocate = tableName;
    if (!bStartListLoaded || m_listLoad)
        return;
    if (const int row = rowOfTable(tableName); row >= 0)
        DBGridExportTables->setCurrentIndex(DBGridExportTables->model()->index(row, 1));
    m_tableToLocate.clear();
}

int TFrmExportTables::rowOfTable(const QString &tableName) const
{
    const int nameField = MT_ExpTables.fieldByName(QStringLiteral("TABLE_NAME")).index();
    for (int record = 0; !tableName.isEmpty() && record < MT_ExpTables.recordCount(); ++record)
        if (MT_ExpTables.valueAt(record, nameField).toString().compare(tableName, Qt::CaseInsensitive) == 0)
            return DBGridExportTables->dataModel().rowOfRecord(record);
    return -1;
}

void TFrmExportTables::rowMoved()
{
    // A column choice belongs to one table.
    FSelectedFields = QStringLiteral("*");
    if (!MT_DBF_Fields.isEmpty())
        MT_DBF_Fields.emptyTable();
}

bool TFrmExportTables::hasTables() const
{
    return MT_ExpTables.isActive() && !MT_ExpTables.isEmpty();
}

int TFrmExportTables::currentRecord() const
{
    return DBGridExportTables->currentRecord();
}

QString TFrmExportTables::textAt(int record, const char *field) const
{
    return MT_ExpTables.valueAt(record, MT_ExpTables.fieldByName(QString::fromLatin1(field)).index()).toString();
}

QList<std::pair<QString, QString>> TFrmExportTables::chosenTables() const
{
    QList<std::pair<QString, QString>> tables;
    for (const int record : DBGridExportTables->chosenRecords())
        tables.append({textAt(record, "OWNER"), textAt(record, "TABLE_NAME")});
    return tables;
}

template<class Action>
void TFrmExportTables::forEachChosen(Action &&action) const
{
    if (!hasTables())
        return;
    for (const auto &[owner, name] : chosenTables())
        action(owner, name);
}

void TFrmExportTables::showDdlOfChosen()
{
    if (!hasTables())
        return;
    const WaitCursor busy;
    QString text;
    forEachChosen([&text](const QString &owner, const QString &name) {
        text += ObjectMenuOps::get().GetDDLForObj({wjTable, owner, name, {}, {}});
    });
    CmdWindows::get().NewCmdWindowWithText(text);
}

void TFrmExportTables::showMetadataOfChosen(bool xml)
{
    if (!hasTables())
        return;
    const WaitCursor busy;
    const QList<std::pair<QString, QString>> tables = chosenTables();
    QString text;
    for (const auto &[owner, name] : tables) {
        text += ObjectMenuOps::get().Get_DBMS_Metadata(QStringLiteral("TABLE"), owner, name, xml);
        if (tables.size() > 1)
            text += QStringLiteral("\r\n");
    }
    SqlWindows::get().NewSQLWindowWithText(text, {});
}

ExpParameters TFrmExportTables::SetExportParam() const
{
    ExpParameters p;
    const ConnectParams &logon = DM->OraSessionMain.connectParams();
    p.User = logon.userName;
    p.Password = logon.password;
    p.DB = logon.server;
    QStringList tables;
    for (const auto &[owner, name] : chosenTables())
        tables.append(GetFullVariantObjName(owner, name));
    p.Tables = tables.join(QStringLiteral(", "));
    p.Zip = CBExpDumpZipFile->isChecked();
    p.Compress = CBExpDumpCompress->isChecked();
    p.Consistent = CBExpDumpConsistent->isChecked();
    p.Constraints = CBExpDumpConstraints->isChecked();
    p.Direct = CBExpDumpDirect->isChecked();
    p.Grants = CBExpDumpGrants->isChecked();
    p.Indexes = CBExpDumpIndexes->isChecked();
    p.Rows = CBExpDumpRows->isChecked();
    p.Triggers = CBExpDumpTriggers->isChecked();
    p.DumpFileName = EExpDumpOutputFile->text();
    p.Query = EExpDumpWhere->text();
    const QString program = EExpDumpExpExec->text().trimmed();
    p.ExpFileName = program.isEmpty() ? OracleHomeProgram(QStringLiteral("exp")) : program;
    p.Buffer = SEExpDumpBufferSize->value();
    p.NLSLang = CBExpDumpSetNLSLang->isChecked() ? CBExpDumpNLSLang->currentText().trimmed() : QString();
    return p;
}

void TFrmExportTables::btnExportDumpClick()
{
    if (m_export)
        return;
    if (!hasTables())
        ShowError(QStringLiteral("Tables for export not found."));
    CheckMainSessionConn_Abort();
    const QString fileName = EExpDumpOutputFile->text();
    QString trimmed = fileName;
    while (!trimmed.isEmpty() && trimmed.back().isSpace())
        trimmed.chop(1);
    if (trimmed.isEmpty()) {
        EExpDumpOutputFile->setFocus();
        ShowError(QStringLiteral("Please choose file for save."));
    }
    QString invalid;
    if (!IsValidPathAndFileName(fileName, invalid))
        ShowError(invalid);
    auto wrapper = std::make_unique<TExpWrapper>(SetExportParam());
    connect(wrapper.get(), &TExpWrapper::output, this, [this](const QString &text) {
        m_exportOutput += text;
        MemoExporting->moveCursor(QTextCursor::End);
        MemoExporting->insertPlainText(text);
    });
    connect(wrapper.get(), &TExpWrapper::finished, this, &TFrmExportTables::exportRunEnded);
    try {
        if (!wrapper->StartExport())
            return;
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
        return;
    }
    startExportRun(std::move(wrapper));
}

void TFrmExportTables::startExportRun(std::unique_ptr<TExpWrapper> wrapper)
{
    m_export = std::move(wrapper);
    m_exportOutput.clear();
    MemoExporting->clear();
    SetExecutonStatus(etExecuting);
    SetCanBreak(true);
    LabelRecExporting->setText(PageControl->tabText(0) + QStringLiteral(" export"));
    LabelInfExporting->setText(QStringLiteral("Export tables %1 in dump file: %2")
                                   .arg(m_export->parameters().Tables, m_export->parameters().DumpFileName));
    showProgressTab(true);
    SetStatusBarTimer(-1);
    startExecutionClock();
}

void TFrmExportTables::exportRunEnded(const QString &failure)
{
    stopExecutionClock();
    m_export.release()->deleteLater();
    showProgressTab(false);
    LabelRecExporting->clear();
    LabelInfExporting->clear();
    SetStatusBarTimer(-1);
    SetCanBreak(false);
    SetExecutonStatus(etNoExecute);
    Q_EMIT exportEnded();
    const QString said = m_exportOutput.trimmed();
    if (!failure.isEmpty())
        ShowErrorMsg(said.isEmpty() ? failure : failure + QStringLiteral("\n\n") + said);
    else
        ShowInfoMsg(said.isEmpty() ? QStringLiteral("Export finished!")
                                   : QStringLiteral("Export finished!\n\n") + said);
}

void TFrmExportTables::showProgressTab(bool shown)
{
    const int progress = PageControl->indexOf(TabExporting);
    if (shown)
        m_tabBeforeExport = PageControl->currentIndex();
    for (int tab = 0; tab < PageControl->count(); ++tab)
        PageControl->setTabVisible(tab, (tab == progress) == shown);
    PageControl->setCurrentIndex(shown ? progress : m_tabBeforeExport);
}

void TFrmExportTables::BreakSQL()
{
    if (m_export)
        m_export->Break();
    if (m_exportThread)
        m_exportThread->Break();
}

QString TFrmExportTables::checkedOutputFile(QLineEdit &edit, bool toClipboard, const QString &ext)
{
    const QString fileName = edit.text().trimmed();
    edit.setText(fileName);
    if (toClipboard)
        return {};
    if (fileName.isEmpty()) {
        edit.setFocus();
        ShowError(QStringLiteral("Please choose the file for saving."));
    }
    if (QFileInfo(fileName).isDir())
        return QDir(fileName).filePath(chosenTables().front().second + u'.' + ext);
    QString invalid;
    if (!IsValidPathAndFileName(fileName, invalid))
        ShowError(invalid);
    return fileName;
}

QString TFrmExportTables::singleExportTable(const QString &format)
{
    if (!hasTables())
        ShowError(kNoTablesForExport);
    const QList<std::pair<QString, QString>> tables = chosenTables();
    if (tables.size() != 1)
        ShowError(QStringLiteral("For %1 export one table only could be selected.").arg(format));
    CheckMainSessionConn_Abort();
    return GetFullVariantObjName(tables.front().first, tables.front().second);
}

void TFrmExportTables::btnExportCSVClick()
{
    if (isExporting())
        return;
    const QString table = singleExportTable(QStringLiteral("CSV"));
    ExportOutput output;
    output.toClipboard = CBCSVToClipboard->isChecked();
    output.fileName = checkedOutputFile(*ECSVOutputFile, output.toClipboard, QStringLiteral("csv"));
    output.zip = CBCSVCompress->isChecked();
    CsvExportOptions options;
    options.columns = FSelectedFields;
    options.delimiter = csvDelimiterOf(*CBDelimiter);
    options.quote = csvQuoteOf(*CBQuote);
    options.addFieldNames = CBCSVAddFieldNames->isChecked();
    const QString info = QStringLiteral("Export table %1 in CSV file: %2").arg(table, output.fileName);
    startExportThread(std::make_unique<TCSVExportThread>(*OraSession1, std::move(output), table,
                                                         TBaseExportTread::whereClause(ECSVWhere->text()),
                                                         std::move(options)),
                      info);
}

void TFrmExportTables::btnExportSQLScriptsClick()
{
    if (isExporting())
        return;
    if (!hasTables())
        ShowError(kNoTablesForExport);
    CheckMainSessionConn_Abort();
    ExportOutput output;
    output.toClipboard = CBSQLToClipboard->isChecked();
    output.fileName = checkedOutputFile(*ESQLScriptOutputFile, output.toClipboard, QStringLiteral("sql"));
    output.zip = CBSQLScriptsZipFile->isChecked();
    SqlScriptOptions options;
    options.dropTables = CBSQLScriptsDropTables->isChecked();
    options.createTables = CBSQLScriptsCreateTables->isChecked();
    options.truncateTables = CBSQLScriptsTruncateTables->isChecked();
    options.deleteRecords = CBSQLScriptsDeleteRecords->isChecked();
    options.disableTriggers = CBSQLScriptsDisableTriggers->isChecked();
    options.commitEvery = SESQLScriptCommitEvery->value();
    options.hints = GetHintsStr(CBSQLHints->currentText());
    options.endDDL = EndDDLChar(Preferences());
    options.endDML = EndDMLChar(Preferences());
    options.literals = SqlLiteralFormat::fromPreferences(Preferences());
    const QList<std::pair<QString, QString>> chosen = chosenTables();
    if (chosen.isEmpty())
        ShowError(kNoTablesForExport);
    QList<ScriptTable> tables;
    {
        // The CREATE texts come from the dictionary on this thread, before the worker starts.
        const WaitCursor busy;
        for (const auto &[owner, name] : chosen)
            tables.append({owner, name, GetFullVariantObjName(owner, name),
                           options.createTables ? ObjectMenuOps::get().GetDDLForObj({wjTable, owner, name, {}, {}})
                                                : QString()});
    }
    const QString info = QStringLiteral("Export table %1 in SQL file: %2").arg(tables.front().fullName, output.fileName);
    auto worker = std::make_unique<TSQLExportThread>(*OraSession1, output, std::move(tables),
                                                     TBaseExportTread::whereClause(ESQLScriptWhere->text()),
                                                     std::move(options));
    connect(worker.get(), &TSQLExportThread::tableStarted, this, [this, file = output.fileName](const QString &table) {
        LabelInfExporting->setText(QStringLiteral("Export table %1 in SQL file: %2").arg(table, file));
    });
    startExportThread(std::move(worker), info);
}

void TFrmExportTables::btnExportXMLClick()
{
    if (isExporting())
        return;
    const QString table = singleExportTable(QStringLiteral("XML"));
    ExportOutput output;
    output.toClipboard = CBXMLToClipboard->isChecked();
    output.fileName = checkedOutputFile(*EXMLOutputFile, output.toClipboard, QStringLiteral("xml"));
    output.zip = CBXMLCompress->isChecked();
    XmlExportOptions options;
    options.columns = FSelectedFields;
    options.readable = CBXMLReadable->isChecked();
    options.addEmptyRecord = CBXMLAddEmptyRecord->isChecked();
    const QString info = QStringLiteral("Export table %1 in XML file: %2").arg(table, output.fileName);
    startExportThread(std::make_unique<TXMLExportThread>(*OraSession1, std::move(output), table,
                                                         TBaseExportTread::whereClause(EXMLWhere->text()),
                                                         std::move(options)),
                      info);
}

void TFrmExportTables::btnDBFRefreshFieldsClick()
{
    if (!MT_DBF_Fields.isEmpty())
        MT_DBF_Fields.emptyTable();
    const QString table = singleExportTable(QStringLiteral("DBF"));
    Q_UNUSED(table);
    // A short read, but on the GUI thread: refused at once while a run holds the session.
    if (SessionRuns::instance().isRunning(OraSession1))
        ShowError(SessionRuns::instance().busyText(OraSession1));
    const auto [owner, name] = chosenTables().front();
    OraQuery1.close();
    OraQuery1.setSql(BuiltInTexts().GetMinSQL(QStringLiteral("GetColumnsForAutoSubstitution")));
    OraQuery1.paramByName(QStringLiteral("o")).value = owner;
    OraQuery1.paramByName(QStringLiteral("n")).value = name;
    OraQuery1.setFetchAll(true);
    try {
        OraQuery1.open();
    } catch (const OracleError &error) {
        OraQuery1.close();
        ShowError(error.message());
    }
    const auto at = [this](int row, const char *field) {
        return OraQuery1.valueAt(row, OraQuery1.fieldByName(QString::fromLatin1(field)).index());
    };
    // Offered in the table's column order, as the DBF file will hold them.
    std::vector<int> rowsInColumnOrder(size_t(OraQuery1.recordCount()));
    std::iota(rowsInColumnOrder.begin(), rowsInColumnOrder.end(), 0);
    std::ranges::stable_sort(rowsInColumnOrder, {}, [&](int row) { return at(row, "COLUMN_ID").toLongLong(); });
    for (const int row : rowsInColumnOrder) {
        const QString dataType = at(row, "DATA_TYPE").toString();
        const QVariant length = dataType == QLatin1String("NUMBER") ? at(row, "DATA_PRECISION") : at(row, "DATA_LENGTH");
        MT_DBF_Fields.appendRow({true, at(row, "COLUMN_NAME"), at(row, "COLUMN_NAME"), at(row, "COMMENTS"), dataType,
                                 length.isValid() ? QVariant(length.toInt()) : QVariant(),
                                 at(row, "DATA_SCALE").isValid() ? QVariant(at(row, "DATA_SCALE").toInt()) : QVariant()});
    }
    OraQuery1.close();
    if (!MT_DBF_Fields.isEmpty())
        DBGridFieldsSelection->setCurrentIndex(DBGridFieldsSelection->model()->index(0, 1));
}

QList<DbfFieldChoice> TFrmExportTables::dbfFieldChoices() const
{
    QList<DbfFieldChoice> choices;
    const auto field = [this](const char *name) { return MT_DBF_Fields.fieldByName(QString::fromLatin1(name)).index(); };
    const auto optionalInt = [](const QVariant &value) { return value.isValid() ? std::optional<int>(value.toInt()) : std::nullopt; };
    for (int record = 0; record < MT_DBF_Fields.recordCount(); ++record)
        choices.append({MT_DBF_Fields.valueAt(record, field("Ch")).toBool(),
                        MT_DBF_Fields.valueAt(record, field("OriginalFieldName")).toString(),
                        MT_DBF_Fields.valueAt(record, field("DBFFieldName")).toString(),
                        MT_DBF_Fields.valueAt(record, field("Datatype")).toString(),
                        optionalInt(MT_DBF_Fields.valueAt(record, field("Len"))),
                        optionalInt(MT_DBF_Fields.valueAt(record, field("Dec")))});
    return choices;
}

void TFrmExportTables::btnExportDBFClick()
{
    if (isExporting())
        return;
    const QString table = singleExportTable(QStringLiteral("DBF"));
    if (MT_DBF_Fields.isEmpty())
        ShowError(QStringLiteral("Please click button \"Refresh fields\" before export."));
    ExportOutput output;
    output.fileName = checkedOutputFile(*EDBFOutputFile, false, QStringLiteral("dbf"));
    output.zip = CBDBFCompress->isChecked();
    MT_DBF_Fields.checkBrowseMode();
    DbfFieldCheck check = CheckDBFFields(dbfFieldChoices());
    if (!check.errors.isEmpty())
        ShowError(QStringLiteral("Error:\r\n") + check.errors);
    if (check.chosen.isEmpty())
        ShowError(QStringLiteral("Error:\r\nNo field is chosen for export."));
    if (!check.warnings.isEmpty())
        ShowWarningMsg(QStringLiteral("Warning:\r\n") + check.warnings);
    std::optional<DbfCodePage> oem;
    if (CBDBFOEM->isChecked()) {
        const QString legacy = TextEncoding::get().LegacyCodePage();
        oem = DbfCodePageOfWindows(legacy);
        if (!oem)
            ShowError(QStringLiteral("No DOS code page is known for the code page %1.").arg(legacy));
    }
    const QString info = QStringLiteral("Export table %1 in DBF file: %2").arg(table, output.fileName);
    startExportThread(std::make_unique<TDBFExportThread>(*OraSession1, std::move(output), table,
                                                         TBaseExportTread::whereClause(EDBFWhere->text()),
                                                         std::move(check), oem),
                      info);
}

void TFrmExportTables::startExportThread(std::unique_ptr<TBaseExportTread> worker, const QString &info)
{
    m_exportThread = std::move(worker);
    m_exportSessionRun = std::make_unique<SessionRunScope>(OraSession1, windowTitle());
    SetExecutonStatus(etExecuting);
    SetCanBreak(true);
    StartLoadingEx(*DBGridExportTables, QStringLiteral("Exporting..."));
    const QString tabCaption = PageControl->tabText(PageControl->currentIndex());
    showProgressTab(true);
    SetStatusBarTimer(-1);
    MemoExporting->clear();
    LabelRecExporting->setText(tabCaption + QStringLiteral(" export"));
    LabelInfExporting->setText(info);
    connect(m_exportThread.get(), &TBaseExportTread::ExportedRows, this, [this](qint64 rows) {
        LabelRecExporting->setText(QString::number(rows) + QStringLiteral(" rows exported..."));
    });
    connect(m_exportThread.get(), &TBaseExportTread::Compressing, this,
            [this] { LabelRecExporting->setText(QStringLiteral("Create Zip file. Compressing...")); });
    connect(m_exportThread.get(), &QThread::finished, this, &TFrmExportTables::OnTerminateBaseExportThread);
    startExecutionClock();
    m_exportThread->start();
}

void TFrmExportTables::OnTerminateBaseExportThread()
{
    const std::unique_ptr<TBaseExportTread> worker = std::move(m_exportThread);
    worker->wait();
    stopExecutionClock();
    m_exportSessionRun.reset();
    if (!worker->ErrMsg.isEmpty())
        ShowErrorMsg(worker->ErrMsg);
    if (worker->ClipboardText)
        QApplication::clipboard()->setText(*worker->ClipboardText);
    LabelRecExporting->clear();
    LabelInfExporting->clear();
    SetStatusBarTimer(-1);
    showProgressTab(false);
    EndLoadingEx(*DBGridExportTables);
    SetCanBreak(false);
    SetExecutonStatus(etNoExecute);
    Q_EMIT exportEnded();
    // A window being closed says nothing more; a failure says only what failed.
    if (m_closing || !worker->ErrMsg.isEmpty())
        return;
    if (worker->broken())
        ShowInfoMsg(QStringLiteral("The export was cancelled. ") + worker->brokenOutputText());
    else
        ShowInfoMsg(QStringLiteral("Export finished!"));
}

void TFrmExportTables::stopExportThread()
{
    QEventLoop loop;
    connect(this, &TFrmExportTables::exportEnded, &loop, &QEventLoop::quit);
    m_closing = true;
    m_exportThread->Break();
    loop.exec();
    m_closing = false;
}

void TFrmExportTables::closeEvent(QCloseEvent *event)
{
    if (m_exportThread) {
        if (!UserQ(QStringLiteral("Export is still running.\r\nDo you want to terminate it?"))) {
            event->ignore();
            return;
        }
        stopExportThread();
    }
    if (m_export) {
        if (!UserQ(QStringLiteral("Export is still running.\r\nDo you want to terminate it?"))) {
            event->ignore();
            return;
        }
        // Ends exp and waits for it; the parameter file goes with it.
        m_export.reset();
        stopExecutionClock();
        SetCanBreak(false);
        SetExecutonStatus(etNoExecute);
    }
    TFrmMDIChild::closeEvent(event);
}

void TFrmExportTables::LabelTNSFileLinkClick()
{
    const TExpWrapper wrapper(SetExportParam());
    QString text;
    try {
        text = wrapper.CreateExportFile();
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
        return;
    }
    CodeAssist::get().ShowTextEditor(text, 700, true);
}

void TFrmExportTables::SetNlsLangFromClient()
{
    CBExpDumpNLSLang->setCurrentText(qEnvironmentVariable("NLS_LANG"));
    CBExpDumpNLSLang->setFocus();
}

void TFrmExportTables::SetNlsLangFromServer(const QString &view)
{
    OraQuery1.close();
    OraQuery1.setSql(QStringLiteral("SELECT * FROM ") + view);
    OraQuery1.setFetchAll(true);
    QList<NlsParameter> rows;
    try {
        // On a worker with Break; behind another run on the main session it answers at once.
        RunWithBreak(DM->OraSessionMain, windowTitle(), QStringLiteral("Reading the NLS parameters..."), [&] {
            OraQuery1.open();
            const Field *parameter = OraQuery1.findField(QStringLiteral("PARAMETER"));
            const Field *value = OraQuery1.findField(QStringLiteral("VALUE"));
            for (int row = 0; parameter && value && row < OraQuery1.recordCount(); ++row)
                rows.append({OraQuery1.valueAt(row, parameter->index()).toString(), OraQuery1.valueAt(row, value->index())});
        });
    } catch (const SilentAbort &) {
        OraQuery1.close();
        return;
    } catch (const OracleError &error) {
        OraQuery1.close();
        ShowErrorMsg(error.message());
        return;
    }
    OraQuery1.close();
    if (const std::optional<QString> nlsLang = NlsLangFromParameters(rows))
        CBExpDumpNLSLang->setCurrentText(*nlsLang);
    CBExpDumpNLSLang->setFocus();
}

void TFrmExportTables::btnFieldsSelectionClick()
{
    const int record = currentRecord();
    if (!hasTables() || record < 0)
        ShowError(kNoTablesForExport);
    ShowFrmFieldsSelection(FSelectedFields, textAt(record, "OWNER"), textAt(record, "TABLE_NAME"));
}

TFrmExportTables *ShowExportTables(const QString &userForFind, const QString &tableName)
{
    auto *window = new TFrmExportTables;
    window->UserForFind = userForFind;
    window->ShowInMainWindow();
    if (!tableName.isEmpty())
        window->locateTable(tableName);
    return window;
}
