#pragma once

#include "platform/data/MemTable.h"
#include "shell/mdichild/TFrmMDIChild.h"
#include "tools/import/ImportScript.h"
#include "tools/import/TextImportParser.h"

#include <QFutureWatcher>
#include <atomic>
#include <memory>

class AccessTables;
class AsyncTask;
class DataGrid;
class DbfTable;
class ImportInsert;
class ImportRunner;
class ImportSource;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QToolBar;
class SessionRunScope;
struct ImportRunResult;

enum TImpFileType { iftUnknown, iftTxtCsv, iftDbf, iftMdbAccdb };

// "Import Text Data": rows of a delimited or fixed-width text, a DBF table or an Access table, mapped
// field by field onto the columns of a table, inserted by a generated script or by array DML
// between an initializing and a finalizing script.
//
// The run goes on a worker on the window session, so that the window keeps painting, shows the rows
// sent and can Break; it refuses to start while the session holds other uncommitted work, which its
// commits and final rollback would take along. An Access table is read on a worker too, counting its
// rows, and Break stops it.
class TFrmImportTableData : public TFrmMDIChild
{
    Q_OBJECT

public:
    TFrmImportTableData();
    ~TFrmImportTableData() override;

    void BreakSQL() override;

    // Choosing the source file: the dialog, then the file.
    void ESelectedFileEditButtons0Click();
    void ChangeSourceFileName(const QString &fileName);
    // How an Access file is opened; the file through libmdb unless a test gives its own.
    void setAccessOpener(std::function<std::shared_ptr<AccessTables>(const QString &fileName)> opener);
    bool isReadingAccessTable() const { return m_accessRead != nullptr; }

    void AnalyseCSSSetControls();
    void DoChangeParseTextData();
    void DoChangeParseDBFData();
    void DoChangeDestinationFields();
    void LBTablesClick();
    void tbRefreshClick();
    void tbAddFieldClick();
    void tbDelFieldClick();
    void tbApplyFieldClick();
    void bApplyClick();
    void CBObjectNameEnter();
    void DBGridFileFieldsColumns3EditButtonClick();
    void btnCreateTableClick();
    void btnOpenTableClick();
    void btnQueryTableClick();
    void btnShowSQLClick();
    void btnExecuteClick();

    QString GetTableOwner() const;
    QString GetTableName() const;
    QString GetSQLInitialization();
    QString GetSqlText();
    QString GetSQLFinalylization() const;

    bool isRunning() const { return m_runner != nullptr; }
    TImpFileType FImpFileType = iftUnknown;
    QString LastSelectedUser;
    ImportStatementLists FStrLists;

    MemTable MT_Fields;
    MemTable MT_Temp;
    MemTable MT_PopupData;
    QString FileText;    // the text file, parsed from here

    QToolBar *ToolBarImportTableData;
    QRadioButton *RBCSVTXT;
    QRadioButton *RBDBF;
    QRadioButton *RBMDB;
    QLineEdit *ESelectedFile;
    QWidget *PanelGridFileData;
    QWidget *PanelTables;
    QListWidget *LBTables;
    DataGrid *DBGridData;
    QWidget *PanelTextFileData;
    QPlainTextEdit *SynMemo1;
    QWidget *PanelTXTSettings;
    QWidget *PanelTXTSettingsControls;
    QRadioButton *RBDelimiter;
    QRadioButton *RBFixedWidth;
    QComboBox *CBDelimiter;
    QComboBox *CBQuote;
    QComboBox *CBComment;
    QComboBox *CBTrimSpaces;
    QCheckBox *CBNameInHeader;
    QCheckBox *CBSkipEmptyLines;
    QLineEdit *EStartImportLines;
    QLineEdit *EEndImportLines;
    QRadioButton *RBTreatItAsAnEmptyField;
    QRadioButton *RBTreatItAsTheWordNULL;
    QLineEdit *EFilter;
    QPushButton *bApply;
    DataGrid *DBGridFileFields;
    QWidget *PanelResultPreview;
    DataGrid *DBGridParams;
    QWidget *PanelDestination;
    QComboBox *CBUsersList;
    QComboBox *CBObjectName;
    QComboBox *CBInitChecks;
    QComboBox *CBInitConstraints;
    QComboBox *CBInitTriggers;
    QComboBox *CBInitRecords;
    QLineEdit *EInitializingScript;
    QComboBox *CBFinChecks;
    QComboBox *CBFinConstraints;
    QComboBox *CBFinTriggers;
    QLineEdit *EFinalizingScript;
    QSpinBox *SECommitEveryRecords;
    QCheckBox *CBCommitOnlyOnCompletion;
    QCheckBox *CBUseArrayDML;
    QSpinBox *SEDMLArraySize;
    QCheckBox *CBBreakOnFirstError;
    QPushButton *btnExecute;
    QPushButton *btnShowSQL;
    QPushButton *btnBreak;
    QLabel *LabelRows;

protected:
    void closeEvent(QCloseEvent *event) override;
    // The table box loads the owner's tables when it takes the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createSourcePanel();
    QWidget *createFileDataPanel();
    QWidget *createTextPanel();
    QWidget *createSettingsPanel();
    QWidget *createPreviewPanel();
    QWidget *createDestinationPanel();
    QGroupBox *createSwitchGroup(const QString &title, QComboBox *&checks, QComboBox *&constraints,
                                 QComboBox *&triggers, QLineEdit *&script);
    QLineEdit *createScriptFileEdit();
    void connectTextOptions();

    void CloseAllSources();
    void ShowSourceForTXT();
    void ShowSourceForDBF();
    void ShowSourceForMDB();
    void parseTextIntoPreview();
    void finishTextParse();
    void arrangePanels(bool fileData, bool tables, bool text, bool textControls, bool preview);
    void resetSources();
    void UpdateUsersListCB();
    void updateLengthColumn();
    TextImportOptions textOptions() const;
    DataSet *sourceDataSet();
    std::unique_ptr<ImportSource> importSource();
    ImportScriptOptions scriptOptions() const;
    QString tableSqlName() const;
    void runFinished();
    // Breaks the running import and leaves it to end on its own, holding what it needs.
    void leaveRun();
    void setRunning(bool running);
    void accessTableRead(const QString &name, const QString &failure);
    // The destination's columns mapped again when the table named changed.
    void destinationTableChosen();

    std::unique_ptr<DbfTable> m_dbf;
    std::function<std::shared_ptr<AccessTables>(const QString &fileName)> m_accessOpener;
    std::shared_ptr<AccessTables> m_mdb;
    QString m_accessTable;
    std::unique_ptr<MemTable> m_access; // the open Access table
    // An Access table being read: the worker, its table and the request to stop.
    std::unique_ptr<AsyncTask> m_accessRead;
    std::unique_ptr<MemTable> m_accessReading;
    std::atomic_bool m_accessStop = false;
    QString m_sourceFile;
    QString m_mappedTable; // owner.table the mapping was made for
    QList<DestinationColumn> m_columns; // of the last automatic mapping
    QList<QWidget *> m_panels;          // in their order from the top
    QList<QWidget *> m_runLocked;       // the destination's controls a run keeps still

    // The run under way.
    std::unique_ptr<ImportSource> m_runSource;
    std::unique_ptr<ImportInsert> m_runInsert;
    std::unique_ptr<ImportRunner> m_runner;
    std::unique_ptr<SessionRunScope> m_sessionRun;
    QFutureWatcher<ImportRunResult> *m_run;
};

// Opens a new import window.
void ShowImportTableData();
