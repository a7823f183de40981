#include "shell/files/TFrmFileDirectoryEditor.h"

#include "core/images/ProgramImages.h"
#include "core/messages/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const std::pair<const char *, int> kIcons[] = {
    {"Folder", 0},         {"Blue folder", 72},  {"Green folder", 73}, {"Red folder", 74},   {"Timer", 25},
    {"Trash", 9},          {"Table", 2},         {"Trigger", 4},       {"Function", 5},      {"Package", 6},
    {"Settings", 10},      {"Heart", 18},        {"Favorite", 33},     {"Yellow point", 16}, {"Red point", 15},
    {"Silver point", 14},  {"Green point", 13},  {"Blue point", 12},   {"Black point", 11},  {"Yellow flag", 23},
    {"Red flag", 22},      {"Green flag", 21},   {"Blue flag", 20},    {"Black flag", 19},   {"Red label", 36},
    {"Label", 37},         {"Purple label", 35}, {"Yellow button", 31}, {"Red button", 30},  {"Blue button", 29},
    {"Black button", 28}};

QToolButton *toolButton(QToolBar &bar, const QString &caption)
{
    auto *button = new QToolButton(&bar);
    button->setText(caption);
    bar.addWidget(button);
    return button;
}

} // namespace

TFrmFileDirectoryEditor::TFrmFileDirectoryEditor(QList<FileFolderRow> rows, QWidget *parent)
    : TBaseForm(parent)
    , GridFolders(new QListWidget(this))
    , EPath(new QLineEdit(this))
    , CBIncludeSubdir(new QCheckBox(QStringLiteral("Include subdirectories"), this))
    , EIncludeFilter(new QLineEdit(this))
    , EExcludeFilter(new QLineEdit(this))
    , EDescription(new QLineEdit(this))
    , CBObjectsIcons(new QComboBox(this))
    , m_rows(std::move(rows))
{
    setObjectName(QStringLiteral("FrmFileDirectoryEditor"));
    setWindowTitle(QStringLiteral("Files Directory Editor"));
    auto *bar = new QToolBar(this);
    tbAdd = toolButton(*bar, QStringLiteral("Add"));
    tbDel = toolButton(*bar, QStringLiteral("Del"));
    tbPost = toolButton(*bar, QStringLiteral("Post"));
    tbUp = toolButton(*bar, QStringLiteral("Up"));
    tbDown = toolButton(*bar, QStringLiteral("Down"));
    auto *left = new QVBoxLayout;
    left->addWidget(bar);
    left->addWidget(GridFolders);

    auto *browse = new QPushButton(QStringLiteral("..."), this);
    auto *path = new QHBoxLayout;
    path->addWidget(EPath);
    path->addWidget(browse);
    for (const auto &[caption, image] : kIcons)
        CBObjectsIcons->addItem(ProgramImages::objectImage(image), QString::fromLatin1(caption), image);
    // Room for a typical path; long captions go above their fields when the dialog is narrow.
    EPath->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("Path"), path);
    form->addRow(QString(), CBIncludeSubdir);
    form->addRow(QStringLiteral("Include file filter (example: *.sql; *.cmd)"), EIncludeFilter);
    form->addRow(QStringLiteral("Exclude file filter"), EExcludeFilter);
    form->addRow(QStringLiteral("Description"), EDescription);
    form->addRow(QStringLiteral("Icon"), CBObjectsIcons);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addStretch();
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 2);

    connect(tbAdd, &QToolButton::clicked, this, &TFrmFileDirectoryEditor::AddClick);
    connect(tbDel, &QToolButton::clicked, this, &TFrmFileDirectoryEditor::DelClick);
    connect(tbPost, &QToolButton::clicked, this, &TFrmFileDirectoryEditor::PostClick);
    connect(tbUp, &QToolButton::clicked, this, [this] { MoveClick(-1); });
    connect(tbDown, &QToolButton::clicked, this, [this] { MoveClick(1); });
    connect(browse, &QPushButton::clicked, this, &TFrmFileDirectoryEditor::BrowseClick);
    connect(cancel, &QPushButton::clicked, this, &TFrmFileDirectoryEditor::reject);
    connect(ok, &QPushButton::clicked, this, &TFrmFileDirectoryEditor::accept);
    connect(GridFolders, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_showing)
            return;
        PostClick();
        showRow(row);
    });
    for (QLineEdit *edit : {EPath, EIncludeFilter, EExcludeFilter, EDescription})
        connect(edit, &QLineEdit::textEdited, this, [this] { setEditing(true); });
    connect(CBIncludeSubdir, &QCheckBox::toggled, this, [this] { setEditing(true); });
    // Showing a row sets the box without counting as a change; choosing an icon does.
    connect(CBObjectsIcons, &QComboBox::currentIndexChanged, this, [this] { setEditing(true); });
    fillList(m_rows.isEmpty() ? -1 : 0);
    resize(sizeHint().expandedTo(QSize(760, 380)));
}

void TFrmFileDirectoryEditor::fillList(int current)
{
    m_showing = true;
    GridFolders->clear();
    for (const FileFolderRow &row : m_rows)
        GridFolders->addItem(row.description);
    GridFolders->setCurrentRow(current);
    m_showing = false;
    showRow(current);
}

void TFrmFileDirectoryEditor::showRow(int index)
{
    m_showing = true;
    m_current = index;
    const FileFolderRow row = index >= 0 && index < m_rows.size() ? m_rows[index] : FileFolderRow();
    EPath->setText(index >= 0 ? row.folder : QString());
    CBIncludeSubdir->setChecked(row.includeSubdir);
    EIncludeFilter->setText(index >= 0 ? row.includeFilter : QString());
    EExcludeFilter->setText(index >= 0 ? row.excludeFilter : QString());
    EDescription->setText(index >= 0 ? row.description : QString());
    CBObjectsIcons->setCurrentIndex(std::max(0, CBObjectsIcons->findData(row.imgInd)));
    for (QWidget *field : std::initializer_list<QWidget *>{EPath, CBIncludeSubdir, EIncludeFilter, EExcludeFilter,
                                                            EDescription, CBObjectsIcons})
        field->setEnabled(index >= 0);
    tbDel->setEnabled(index >= 0);
    tbUp->setEnabled(index > 0);
    tbDown->setEnabled(index >= 0 && index < m_rows.size() - 1);
    m_showing = false;
    setEditing(false);
}

void TFrmFileDirectoryEditor::setEditing(bool editing)
{
    if (m_showing)
        return;
    m_editing = editing && m_current >= 0;
    tbPost->setEnabled(m_editing);
}

void TFrmFileDirectoryEditor::PostClick()
{
    if (!m_editing || m_current < 0 || m_current >= m_rows.size())
        return;
    FileFolderRow &row = m_rows[m_current];
    row.folder = EPath->text().trimmed();
    row.includeSubdir = CBIncludeSubdir->isChecked();
    row.includeFilter = EIncludeFilter->text();
    row.excludeFilter = EExcludeFilter->text();
    row.description = EDescription->text();
    row.imgInd = CBObjectsIcons->currentData().toInt();
    if (QListWidgetItem *item = GridFolders->item(m_current))
        item->setText(row.description);
    setEditing(false);
}

void TFrmFileDirectoryEditor::AddClick()
{
    PostClick();
    FileFolderRow row;
    row.id = FileFolders::nextId(m_rows);
    m_rows.prepend(row);
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i].npp = i;
    fillList(0);
}

void TFrmFileDirectoryEditor::DelClick()
{
    if (m_current < 0 || !UserQ(QStringLiteral("Delete selected folder from list?")))
        return;
    m_rows.removeAt(m_current);
    fillList(std::min<int>(m_current, static_cast<int>(m_rows.size()) - 1));
}

void TFrmFileDirectoryEditor::MoveClick(int step)
{
    PostClick();
    fillList(FileFolders::moveRow(m_rows, m_current, step));
}

void TFrmFileDirectoryEditor::BrowseClick()
{
    if (m_rows.isEmpty())
        AddClick();
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), EPath->text());
    if (folder.isEmpty())
        return;
    EPath->setText(folder);
    setEditing(true);
}

void TFrmFileDirectoryEditor::accept()
{
    PostClick();
    for (int i = 0; i < m_rows.size(); ++i) {
        const bool noPath = m_rows[i].folder.isEmpty();
        if (!noPath && !m_rows[i].description.isEmpty())
            continue;
        GridFolders->setCurrentRow(i);
        QLineEdit *field = noPath ? EPath : EDescription;
        ShowErrorMsg(noPath ? QStringLiteral("Please select path.") : QStringLiteral("Please enter description."));
        field->setFocus();
        return;
    }
    TBaseForm::accept();
}
