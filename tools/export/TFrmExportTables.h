#pragma once

#include "platform/data/MemTable.h"
#include "shell/mdichild/TFrmMDIChild.h"

#include <QFutureWatcher>
#include <QTimer>
#include <memory>

class DataGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TBaseExportTread;
struct DbfFieldChoice;
class TExpWrapper;
class SessionRunScope;
struct ExpParameters;

// "Export Tables": the tables of one owner (or of all) and one tab per output format. The Export Dump
// tab runs exp on the chosen tables as a process of its own, its output shown as it comes; the window
// reads the dictionary only and writes nothing to the database.
//
// The list is read on a worker through a query of its own on the main session, the grid showing its
// loading state meanwhile, and handed to the grid in batches so that a long list never stalls it.
class TFrmExportTables : public TFrmMDIChild
{
    Q_OBJECT

public:
    TFrmExportTables();
    ~TFrmExportTables() override;

    void PrintPage() override;
    void LoadPreferences() override;
    // "Time: mm:ss" on the progress tab; cleared for -1.
    void SetStatusBarTimer(double execTimeInSec) override;
    // Ends a running exp.
    void BreakSQL() override;

    // Reads the tables of the owner box's owner again; skipped while a read runs.
    void RefreshTablesList();
    // Makes the table (its name compared without regard to case) the list's current row, once the
    // first list has loaded.
    void locateTable(const QString &tableName);
    bool isListLoading() const { return m_listLoad != nullptr; }
    bool isExporting() const { return m_export != nullptr || m_exportThread != nullptr; }

    void btnExportDumpClick();
    // The CSV and SQL Scripts tabs' exports, each on a worker with the progress tab shown.
    void btnExportCSVClick();
    void btnExportSQLScriptsClick();
    // The XML and DBF tabs' exports, on this thread with the busy cursor.
    void btnExportXMLClick();
    void btnDBFRefreshFieldsClick();
    void btnExportDBFClick();
    void LabelTNSFileLinkClick();
    // The parameters an export or "Show Export Commands" gives exp, from the controls and the list.
    ExpParameters SetExportParam() const;
    void SetNlsLangFromClient();
    // The NLS_LANG of the view's language, territory and character set.
    void SetNlsLangFromServer(const QString &view);
    // The column choice of the CSV and XML exports for the current table.
    void btnFieldsSelectionClick();
    // The tables the commands act on: the selected rows in list order, else the current row, as
    // (owner, name) pairs.
    QList<std::pair<QString, QString>> chosenTables() const;

    QString UserForFind;
    bool bStartListLoaded = false;
    QString FSelectedFields = QStringLiteral("*");

    MemTable MT_ExpTables;
    MemTable MT_DBF_Fields;
    QComboBox *CBUsers;
    QToolButton *btnRefresh;
    DataGrid *DBGridExportTables;
    QTabWidget *PageControl;
    QMenu *PMExportGrid;
    QAction *miView;
    QAction *miViewData;
    QTimer TimerStartFind;

    // Export Dump
    QLineEdit *EExpDumpWhere;
    QLineEdit *EExpDumpOutputFile;
    QLineEdit *EExpDumpExpExec;
    QSpinBox *SEExpDumpBufferSize;
    QCheckBox *CBExpDumpCompress;
    QCheckBox *CBExpDumpConsistent;
    QCheckBox *CBExpDumpConstraints;
    QCheckBox *CBExpDumpDirect;
    QCheckBox *CBExpDumpGrants;
    QCheckBox *CBExpDumpIndexes;
    QCheckBox *CBExpDumpRows;
    QCheckBox *CBExpDumpTriggers;
    QCheckBox *CBExpDumpZipFile;
    QCheckBox *CBExpDumpSetNLSLang;
    QComboBox *CBExpDumpNLSLang;
    QToolButton *btnExpDumpNLSLang;
    QMenu *PM_NLS_Lang;
    QLabel *LabelTNSFileLink;
    QPushButton *btnExportDump;
    // SQL Scripts
    QCheckBox *CBSQLScriptsDropTables;
    QCheckBox *CBSQLScriptsCreateTables;
    QCheckBox *CBSQLScriptsTruncateTables;
    QCheckBox *CBSQLScriptsDeleteRecords;
    QCheckBox *CBSQLScriptsDisableTriggers;
    QSpinBox *SESQLScriptCommitEvery;
    QComboBox *CBSQLHints;
    QLineEdit *ESQLScriptWhere;
    QLineEdit *ESQLScriptOutputFile;
    QCheckBox *CBSQLToClipboard;
    QCheckBox *CBSQLScriptsZipFile;
    QPushButton *btnExportSQLScripts;
    // XML
    QLineEdit *EXMLWhere;
    QLineEdit *EXMLOutputFile;
    QCheckBox *CBXMLReadable;
    QCheckBox *CBXMLAddEmptyRecord;
    QCheckBox *CBXMLToClipboard;
    QCheckBox *CBXMLCompress;
    QPushButton *btnExportXML;
    // CSV
    QLineEdit *ECSVWhere;
    QLineEdit *ECSVOutputFile;
    QComboBox *CBDelimiter;
    QComboBox *CBQuote;
    QCheckBox *CBCSVAddFieldNames;
    QCheckBox *CBCSVToClipboard;
    QCheckBox *CBCSVCompress;
    QPushButton *btnExportCSV;
    // DBF
    QLineEdit *EDBFWhere;
    QLineEdit *EDBFOutputFile;
    QPushButton *btnDBFRefreshFields;
    DataGrid *DBGridFieldsSelection;
    QCheckBox *CBDBFOEM;
    QCheckBox *CBDBFCompress;
    QPushButton *btnExportDBF;
    // Exporting...
    QWidget *TabExporting;
    QLabel *LabelRecExporting;
    QLabel *LabelTimeExporting;
    QLabel *LabelInfExporting;
    QPlainTextEdit *MemoExporting;
    QPushButton *bBreak;

Q_SIGNALS:
    // A table list has been handed to the grid (or its read failed).
    void tablesListLoaded();
    // A run of exp or an export worker is over, however it ended.
    void exportEnded();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct ListRead;

    QWidget *createListPanel();
    QWidget *createExportDumpTab();
    QWidget *createSqlScriptsTab();
    QWidget *createXmlTab();
    QWidget *createCsvTab();
    QWidget *createDbfTab();
    QWidget *createExportingTab();
    void createGridMenu();
    // A where edit with its "..." editor button; an output file edit with its chooser button and its
    // "Open folder" link (labelled `linkCaption`).
    QLineEdit *addWhereRow(QWidget &tab, QGridLayout &grid, int row, const char *editName, const char *buttonName);
    QLineEdit *addOutputFileRow(QWidget &tab, QGridLayout &grid, int row, const char *editName, const char *buttonName,
                                const char *linkName, const QString &linkCaption, const QString &defaultExt,
                                const QString &filter);
    QPushButton *fieldsSelectionButton(QWidget &tab, const char *name);
    // The XML and CSV tabs' options below their where and output rows, and their Export button.
    QPushButton *addOptionsAndExport(QWidget &tab, QGridLayout &grid, QLayout *options, const char *exportName);
    void TimerStartFindTimer();
    void listRead(std::shared_ptr<ListRead> read);
    void appendListBatch(std::shared_ptr<ListRead> read, int from);
    void listLoaded(const QString &error);
    void rowMoved();
    bool hasTables() const;
    // The grid row of the table (its name compared without regard to case); -1 when not listed.
    int rowOfTable(const QString &tableName) const;
    int currentRecord() const;
    QString textAt(int record, const char *field) const;
    // Runs `action` for each chosen table; nothing for an empty list.
    template<class Action>
    void forEachChosen(Action &&action) const;
    void showDdlOfChosen();
    void showMetadataOfChosen(bool xml);
    void startExportRun(std::unique_ptr<TExpWrapper> wrapper);
    void exportRunEnded(const QString &failure);
    void showProgressTab(bool shown);
    // The output edit trimmed and written back; the chosen file (empty for the clipboard) or ShowError.
    // A folder names the first chosen table's file in it, with extension `ext`.
    QString checkedOutputFile(QLineEdit &edit, bool toClipboard, const QString &ext);
    // The current table as statements name it; ShowError without one or with several selected.
    QString singleExportTable(const QString &format);
    void startExportThread(std::unique_ptr<TBaseExportTread> worker, const QString &info);
    QList<DbfFieldChoice> dbfFieldChoices() const;
    void OnTerminateBaseExportThread();
    // Ends a running worker and waits for its end to be handled, the event loop running meanwhile.
    void stopExportThread();

    QFutureWatcher<void> *m_listLoad = nullptr;
    std::unique_ptr<TExpWrapper> m_export;
    std::unique_ptr<TBaseExportTread> m_exportThread;
    std::unique_ptr<SessionRunScope> m_exportSessionRun;
    bool m_closing = false;
    QString m_tableToLocate;
    QString m_exportOutput;
    int m_tabBeforeExport = 0;
};

// Opens "Export Tables" preset to the owner; a table name, when given, becomes the list's current
// row once the list has loaded.
TFrmExportTables *ShowExportTables(const QString &userForFind, const QString &tableName);
