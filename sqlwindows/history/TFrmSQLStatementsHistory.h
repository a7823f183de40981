#pragma once

#include "sqlwindows/history/SQLStatementsHistory.h"

#include <QWidget>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

// The tool window "SQL Statements History": the statements SQL windows ran, newest first, with
// commands that open one in a new SQL window, insert it into or put it in place of the active
// editor's text, copy, delete or export them. The history itself (SQLStatementsHistory) is read
// from its file when the window is made and written back when it goes, if it changed.
class TFrmSQLStatementsHistory : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmSQLStatementsHistory(QWidget *parent = nullptr);
    ~TFrmSQLStatementsHistory() override;

    SQLStatementsHistory &history() { return m_history; }

    // The commands of the buttons and the popup menu.
    void NewTab();
    void Insert();
    void Replace();
    void CopyStatement();
    void DeleteStatement();
    // The ellipsis of the Statement column: the statement in the SQL text editor, kept when changed.
    void EditStatement();
    void Cleanup();
    void Export();
    // The command chosen in "Double-click:"; also Enter on the grid.
    void DoubleClickCommand();
    void SetShowRecNo(bool on);

    DataGrid *DBGridSQLStatementsHistory = nullptr;
    QComboBox *CBDoubleClickSQLHistoryGrid = nullptr;
    QCheckBox *CBSelect = nullptr;
    QCheckBox *CBPLSQL = nullptr;
    QCheckBox *CBDML = nullptr;
    QCheckBox *CBOther = nullptr;
    QLineEdit *ESearch = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *NShowRecNo = nullptr;
    // Tells that a statement of this run set a password, which the history keeps masked.
    QLabel *LStatus = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *createTopPanel();
    void createGrid();
    void createPopupMenu();
    void kindClicked();
    void closeWindow();
    void loadLayout();
    void saveLayout() const;

    SQLStatementsHistory m_history;
};
