#pragma once

#include "shell/dialogs/TBaseForm.h"
#include "shell/files/FileFolders.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QToolButton;

// "Files Directory Editor": the folders of the files panel, each with its path, filters, caption and
// icon. Works on a copy of the rows; rows() holds the result after OK.
class TFrmFileDirectoryEditor : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFrmFileDirectoryEditor(QList<FileFolderRow> rows, QWidget *parent = nullptr);

    const QList<FileFolderRow> &rows() const { return m_rows; }

    void AddClick();
    void DelClick();
    void PostClick();
    void MoveClick(int step);
    void BrowseClick();

    QListWidget *GridFolders;
    QLineEdit *EPath;
    QCheckBox *CBIncludeSubdir;
    QLineEdit *EIncludeFilter;
    QLineEdit *EExcludeFilter;
    QLineEdit *EDescription;
    QComboBox *CBObjectsIcons;
    QToolButton *tbAdd;
    QToolButton *tbDel;
    QToolButton *tbPost;
    QToolButton *tbUp;
    QToolButton *tbDown;

public Q_SLOTS:
    void accept() override;

private:
    void showRow(int index);
    void fillList(int current);
    void setEditing(bool editing);

    QList<FileFolderRow> m_rows;
    int m_current = -1;
    bool m_editing = false;
    bool m_showing = false;
};
