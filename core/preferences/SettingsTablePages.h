#pragma once

#include <QWidget>

class DataSet;
class QComboBox;
class QPlainTextEdit;
class QTableView;
class TDM_Pref;

// The preferences pages that edit the settings tables of DM_Pref in place. Saving and reloading
// is the dialog's (TDM_Pref::SaveTables, LoadTables).

// "Hotkeys": the command names and their shortcuts; releasing a key over the grid binds it.
class HotKeysPage : public QWidget
{
    Q_OBJECT

public:
    HotKeysPage(TDM_Pref &pref, QWidget *parent = nullptr);
    QTableView *grid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataSet &m_table;
    QTableView *m_grid;
};

// The folders of the object browser: caption, icon, visibility, order, and the query of user folders.
class ObjectFoldersPanel : public QWidget
{
    Q_OBJECT

public:
    ObjectFoldersPanel(TDM_Pref &pref, QWidget *parent = nullptr);
    QTableView *grid() const { return m_grid; }

    void tbObjectsUpClick();
    void tbObjectsDownClick();
    void tbObjectsAddClick();
    void tbObjectsDelClick();
    void CBObjectsIconsChange(int index);

private:
    void moveCurrent(bool up);
    void showCurrentRow();
    void keepQueryText(const QString &fieldName, const QPlainTextEdit &edit);

    TDM_Pref &m_pref;
    DataSet &m_table;
    QTableView *m_grid;
    QComboBox *m_icons;
    QPlainTextEdit *m_where;
    QPlainTextEdit *m_orderBy;
};

// "Extensions & Paths": the file kinds with their extension and default folder.
class FileKindsPage : public QWidget
{
    Q_OBJECT

public:
    FileKindsPage(TDM_Pref &pref, QWidget *parent = nullptr);
    QTableView *grid() const { return m_grid; }

    // Puts a folder into the current row's default folder.
    void setCurrentPath(const QString &folder);

private:
    DataSet &m_table;
    QTableView *m_grid;
};
