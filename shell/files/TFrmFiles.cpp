#include "shell/files/TFrmFiles.h"

#include "core/data/TMemTableEhHelper.h"
#include "core/errors/Error.h"
#include "core/images/ProgramImages.h"
#include "core/messages/Messages.h"
#include "platform/data/MemTable.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/files/FileFolders.h"
#include "shell/files/OpenFileWj.h"
#include "shell/files/TFrmFileDirectoryEditor.h"
#include "shell/mdichild/ScriptFiles.h"
#include "shell/mdichild/TFrmMDIChildWithScript.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

TFrmFiles *FrmFiles = nullptr;

namespace {

// The node data: the folder row, whether the node is a folder, and its full path.
enum NodeRole { RowIdRole = Qt::UserRole, IsFolderRole, PathRole };

QTreeWidgetItem *folderNode(int rowId, const QString &path, const QString &caption, const QIcon &icon)
{
    auto *node = new QTreeWidgetItem({caption});
    node->setData(0, RowIdRole, rowId);
    node->setData(0, IsFolderRole, true);
    node->setData(0, PathRole, path);
    node->setIcon(0, icon);
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

} // namespace

TFrmFiles::TFrmFiles(QWidget *parent)
    : QWidget(parent)
    , TVFiles(new QTreeWidget(this))
    , PMFiles(new QMenu(this))
    , m_table(new MemTable(this))
{
    FrmFiles = this;
    setObjectName(QStringLiteral("FrmFiles"));
    setWindowTitle(QStringLiteral("Files"));
    FileFolders::defineFields(*m_table);

    auto *bar = new QToolBar(this);
    bar->addAction(QStringLiteral("Setup"), this, &TFrmFiles::tbSetupClick);
    bar->addAction(QStringLiteral("Expand All"), TVFiles, &QTreeWidget::expandAll)->setToolTip(QStringLiteral("Expand all"));
    bar->addAction(QStringLiteral("Collapse All"), TVFiles, &QTreeWidget::collapseAll)
        ->setToolTip(QStringLiteral("Collapse all"));
    TVFiles->setObjectName(QStringLiteral("TVFiles"));
    TVFiles->setHeaderHidden(true);
    TVFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TVFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    LabelNoFolders = new QLabel(QStringLiteral("No folders yet. Choose Setup above to add the folders whose scripts "
                                               "this panel lists."),
                                this);
    LabelNoFolders->setObjectName(QStringLiteral("LabelNoFolders"));
    LabelNoFolders->setWordWrap(true);
    LabelNoFolders->setContentsMargins(6, 6, 6, 6);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(LabelNoFolders);
    layout->addWidget(TVFiles);

    NSetup = PMFiles->addAction(QStringLiteral("Setup"), this, &TFrmFiles::tbSetupClick);
    NOpen = PMFiles->addAction(QStringLiteral("Open"), this, &TFrmFiles::OpenClick);
    PMFiles->setDefaultAction(NOpen);
    QMenu *openAs = PMFiles->addMenu(QStringLiteral("Open as"));
    for (const QString &kind : {QStringLiteral("SQL Window"), QStringLiteral("Program Window"),
                                QStringLiteral("Command Window")})
        openAs->addAction(kind, this, [this, kind] { OpenAsClick(kind); });
    connect(openAs, &QMenu::aboutToShow, this, [openAs] {
        for (QAction *action : openAs->actions())
            action->setEnabled(ScriptWindowKindNamed(action->text()) != nullptr);
    });
    PMFiles->addAction(QStringLiteral("Delete from disk"), this, &TFrmFiles::DeleteFromDiskClick);

    connect(TVFiles, &QTreeWidget::itemExpanded, this, &TFrmFiles::TVFilesExpanding);
    connect(TVFiles, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (!item->data(0, IsFolderRole).toBool())
            OpenClick();
    });
    connect(TVFiles, &QWidget::customContextMenuRequested, this, &TFrmFiles::showPopup);
}

TFrmFiles::~TFrmFiles()
{
    if (FrmFiles == this)
        FrmFiles = nullptr;
}

void TFrmFiles::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TFrmFiles::FormShow()
{
    TMemTableEhHelper::CloseAndCreateDataSet(*m_table);
    try {
        TMemTableEhHelper::LoadFromXMLFile(*m_table, FileFolders::GetXMLFileName());
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
    }
    drawTree();
}

void TFrmFiles::drawTree()
{
    TVFiles->clear();
    for (const FileFolderRow &row : FileFolders::rows(*m_table))
        TVFiles->addTopLevelItem(folderNode(row.id, row.folder, row.description, ProgramImages::objectImage(row.imgInd)));
    LabelNoFolders->setVisible(TVFiles->topLevelItemCount() == 0);
}

void TFrmFiles::TVFilesExpanding(QTreeWidgetItem *item)
{
    const int rowId = item->data(0, RowIdRole).toInt();
    const QList<FileFolderRow> rows = FileFolders::rows(*m_table);
    const auto row = std::find_if(rows.cbegin(), rows.cend(), [rowId](const FileFolderRow &r) { return r.id == rowId; });
    if (row == rows.cend())
        return;
    const FileFolders::FolderContent content = FileFolders::listFolder(item->data(0, PathRole).toString(), *row);
    qDeleteAll(item->takeChildren());
    QList<QTreeWidgetItem *> children;
    for (const QString &folder : content.folders)
        children << folderNode(rowId, folder, QFileInfo(folder).fileName(), ProgramImages::objectImage(0));
    const QFileIconProvider icons;
    for (const QString &file : content.files) {
        const QFileInfo info(file);
        auto *node = new QTreeWidgetItem({info.fileName()});
        node->setData(0, RowIdRole, rowId);
        node->setData(0, IsFolderRole, false);
        node->setData(0, PathRole, file);
        node->setIcon(0, icons.icon(info));
        children << node;
    }
    item->addChildren(children);
    if (children.isEmpty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TFrmFiles::showPopup(const QPoint &position)
{
    if (QTreeWidgetItem *item = TVFiles->itemAt(position); item && !item->isSelected()) {
        TVFiles->clearSelection();
        TVFiles->setCurrentItem(item);
    }
    NSetup->setVisible(TVFiles->topLevelItemCount() == 0);
    PMFiles->popup(TVFiles->viewport()->mapToGlobal(position));
}

QString TFrmFiles::selectedFile() const
{
    const QList<QTreeWidgetItem *> selected = TVFiles->selectedItems();
    if (selected.isEmpty() || selected.first()->data(0, IsFolderRole).toBool())
        return {};
    return selected.first()->data(0, PathRole).toString();
}

void TFrmFiles::OpenClick()
{
    const QString fileName = selectedFile();
    if (!fileName.isEmpty())
        OpenFileWj(fileName);
}

void TFrmFiles::OpenAsClick(const QString &windowKind)
{
    const QString fileName = selectedFile();
    const ScriptWindowKind *kind = ScriptWindowKindNamed(windowKind);
    if (fileName.isEmpty() || !kind)
        return;
    ScriptFileText file;
    try {
        file = LoadScriptFile(fileName);
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
        return;
    }
    // The text only: saving the window asks for a name.
    TFrmMDIChildWithScript *window = kind->create();
    window->SetPanelCaption(QStringLiteral("New"), false);
    if (SyntaxEditor *editor = window->activeEditor()) {
        editor->setText(file.text);
        editor->setModified(false);
    }
    window->ShowInMainWindow();
}

void TFrmFiles::DeleteFromDiskClick()
{
    QList<QTreeWidgetItem *> files;
    for (QTreeWidgetItem *item : TVFiles->selectedItems()) {
        if (!item->data(0, IsFolderRole).toBool())
            files << item;
    }
    if (files.isEmpty() || !UserQ(QStringLiteral("Delete all selection file(s)?")))
        return;
    for (QTreeWidgetItem *item : files) {
        QFile::remove(item->data(0, PathRole).toString()); // one that stays is shown again on the next expand
        delete item;
    }
}

void TFrmFiles::tbSetupClick()
{
    TFrmFileDirectoryEditor editor(FileFolders::rows(*m_table), this);
    if (editor.exec() != QDialog::Accepted)
        return;
    FileFolders::setRows(*m_table, editor.rows());
    try {
        TMemTableEhHelper::SaveToXMLFile(*m_table, FileFolders::GetXMLFileName());
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
    }
    drawTree();
}
