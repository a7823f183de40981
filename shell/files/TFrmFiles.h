#pragma once

#include <QWidget>

class MemTable;
class QAction;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The files panel (tool window "Files"): a tree of the folders the user chose, with their script
// files, loaded as a folder is expanded. A file opens in the window kind of its extension, or in a
// chosen kind without taking the file's name. The folder list is "UD_Files.xml", edited in the
// "Files Directory Editor".
class TFrmFiles : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmFiles(QWidget *parent = nullptr);
    ~TFrmFiles() override;

    // Reads the folder list and draws the tree's folders (also when the panel is shown).
    void FormShow();
    void tbSetupClick();
    void OpenClick();
    void OpenAsClick(const QString &windowKind);
    void DeleteFromDiskClick();

    QTreeWidget *TVFiles;
    QMenu *PMFiles;
    QAction *NSetup;
    QAction *NOpen;
    QLabel *LabelNoFolders; // shown while no folder is set up
    MemTable &MT_Files() const { return *m_table; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void drawTree();
    void TVFilesExpanding(QTreeWidgetItem *item);
    void showPopup(const QPoint &position);
    QString selectedFile() const;

    MemTable *m_table;
};

extern TFrmFiles *FrmFiles;
