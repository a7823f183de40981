/*
 * Builds preference pages whose grids work directly on the settings tables held by TDM_Pref, so an
 * edit lands in the table while the page is open. tableGrid keeps a view and its table on the same
 * row; the pages add their own input on top: captured keys, an icon box, query memos, a folder
 * dialog. Grid rows count from 0 and table records from 1, with record number 0 meaning no current
 * row. Moving or adding a folder reads the rows into a list, changes it and refills the table,
 * after which the current row has to be located again.
 */
#include "core/preferences/SettingsTablePages.h"

#include "core/images/ProgramImages.h"
#include "core/messages/Messages.h"
#include "core/preferences/HotKeyCapture.h"
#include "core/preferences/SettingsTableRows.h"
#include "core/preferences/TDM_Pref.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemTable.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct FolderIcon
{
    const char *caption;
    // The value kept in a row's ImgInd field, not the entry's position in the list below: "Trash"
    // is entry 5 but image 9.
    int imageIndex;
};

// The order here is the order of the icon box. Image indexes must stay unique, since lookups by
// image stop at the first match.
const FolderIcon kFolderIcons[] = {
    {"Folder", 0}, {"Blue folder", 72}, {"Green folder", 73}, {"Red folder", 74}, {"Timer", 25}, {"Trash", 9},
    {"Table", 2}, {"Trigger", 4}, {"Function", 5}, {"Package", 6}, {"Settings", 10}, {"Heart", 18},
    {"Yellow point", 16}, {"Red point", 15}, {"Silver point", 14}, {"Green point", 13}, {"Blue point", 12},
    {"Black point", 11}, {"Yellow flag", 23}, {"Red  flag", 22}, {"Green flag", 21}, {"Blue flag", 20},
    {"Black flag", 19},
};

// Gives the caption for a stored image index: 72 gives "Blue folder", an index outside the list
// such as 3 gives "3", and null gives an empty string.
QString iconCaption(const QVariant &imageIndex)
{
    if (imageIndex.isNull())
        return {};
    for (const FolderIcon &icon : kFolderIcons)
        if (icon.imageIndex == imageIndex.toInt())
            return QString::fromLatin1(icon.caption);
    return QString::number(imageIndex.toInt());
}

// The folder grid's icon column shows the picture (its caption as the tip), and its visibility column a check box
// that takes effect at once.
class FolderGridModel : public QIdentityProxyModel
{
public:
    // Looks up both column numbers once by field name, so the table's fields must be defined
    // before the model is made, and their order must not change afterwards.
    FolderGridModel(DataSet &table, QObject *parent)
        : QIdentityProxyModel(parent)
        , m_table(table)
        , m_image(table.fieldByName(QStringLiteral("ImgInd")).index())
        , m_visible(table.fieldByName(QStringLiteral("Visible")).index())
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Taken in the edit role whatever role was asked for, because the picture, the tip and the
        // check state all derive from the stored value and not from its display text.
        const QVariant value = QIdentityProxyModel::data(index, Qt::EditRole);
        if (index.column() == m_image) {
            if (role == Qt::DecorationRole)
                return value.isNull() ? QVariant() : QVariant(ProgramImages::objectImage(value.toInt()));
            if (role == Qt::ToolTipRole)
                return iconCaption(value);
            // Blank display text leaves just the picture in the cell; the other roles still come
            // from the source model.
            return role == Qt::DisplayRole ? QVariant() : QIdentityProxyModel::data(index, role);
        }
        if (index.column() == m_visible) {
            // Null counts as visible, the same reading that SettingsTableRows::folders uses, so
            // the grid and the row list agree.
            if (role == Qt::CheckStateRole)
                return value.isNull() || value.toBool() ? Qt::Checked : Qt::Unchecked;
            return role == Qt::DisplayRole ? QVariant() : QIdentityProxyModel::data(index, role);
        }
        return QIdentityProxyModel::data(index, role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // The view sends a click on the check box as CheckStateRole; it is translated into a
        // boolean written in the edit role. Other edits pass through and are posted when their
        // cell editor closes.
        if (index.column() != m_visible || role != Qt::CheckStateRole)
            return QIdentityProxyModel::setData(index, value, role);
        if (!QIdentityProxyModel::setData(index, value.toInt() == Qt::Checked, Qt::EditRole))
            return false;
        // No cell editor opens for a check box, so the closeEditor handler in tableGrid will not
        // post this change.
        m_table.post();
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Dropping the editable flag keeps a text editor from opening over the check box.
        Qt::ItemFlags result = QIdentityProxyModel::flags(index);
        if (index.column() == m_visible)
            result = (result & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
        return result;
    }

private:
    DataSet &m_table;
    int m_image;
    int m_visible;
};

// A grid over a settings table showing only the named fields, under the given captions. The
// current row follows the grid and the other way round; a closed cell editor posts its edit.
QTableView *tableGrid(DataSet &table, QAbstractItemModel *model, const QString &name,
                      const QList<std::pair<const char *, const char *>> &columns, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // The field index doubles as the grid column, so the model must present one column per field
    // in the table's own order. Captions are set on the fields and so belong to the table, not to
    // this grid alone.
    for (int i = 0; i < table.fieldCount(); ++i) {
        Field &field = table.field(i);
        const auto shown = std::find_if(columns.begin(), columns.end(),
                                        [&](const auto &c) { return field.name() == QLatin1String(c.first); });
        grid->setColumnHidden(i, shown == columns.end());
        if (shown != columns.end())
            field.setDisplayLabel(QString::fromLatin1(shown->second));
    }
    // Grid row 2 is record 3. Comparing first stops the two handlers from calling each other in
    // circles. The table is captured by reference and must outlive the grid.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [&table](const QModelIndex &current) {
                         if (current.isValid() && current.row() + 1 != table.recNo())
                             table.setRecNo(current.row() + 1);
                     });
    QObject::connect(&table, &DataSet::currentRowChanged, grid, [grid](int row) {
        // Keeps the user's column while the row changes. With no current cell it takes column 1,
        // which is Name in the layouts that SettingsTableRows defines; column 0 is the hidden ID.
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->setCurrentIndex(grid->model()->index(row, grid->currentIndex().isValid() ? grid->currentIndex().column() : 1));
    });
    QObject::connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, grid, [&table] {
        // An editor can close with the table no longer in an edit, for example after another
        // handler has posted.
        if (table.isEditing())
            table.post();
    });
    return grid;
}

// The parent owns the model, and the model refers to the table without owning it.
DataSetModel *modelOf(DataSet &table, QObject *parent)
{
    auto *model = new DataSetModel(parent);
    model->setDataSet(&table);
    return model;
}

QToolButton *toolButton(const QString &name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

} // namespace

// The grid is built from m_table in the initializer list, so m_table has to stay declared before
// m_grid in the class.
HotKeysPage::HotKeysPage(TDM_Pref &pref, QWidget *parent)
    : QWidget(parent)
    , m_table(*pref.MT_HotKeys)
    , m_grid(tableGrid(m_table, modelOf(m_table, this), QStringLiteral("DBGrid_HotKeys"),
                       {{"Name", "Items"}, {"VisibleKeys", "Keys"}}, this))
{
    // Shortcuts are set through eventFilter alone; a double click must not open a text editor over
    // them.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

// Turns key events on the grid into shortcuts. Presses are swallowed and the binding is written on
// release, so holding a key down does not rewrite the row again and again.
bool HotKeysPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_grid || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const HotKeyCapture capture = HotKeyCapture::forKey(key->keyCombination());
    if (capture.action == HotKeyCapture::Action::Ignore)
        return false; // moves between rows and focus as usual
    // A held key also produces releases marked as auto-repeat; only the real one counts. Without a
    // current cell there is no row to bind, yet the event is still consumed.
    if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat() && m_grid->currentIndex().isValid()) {
        m_table.setRecNo(m_grid->currentIndex().row() + 1);
        m_table.edit();
        // A key code of 0 is stored as null, matching setHotKeys, so an unbound command looks the
        // same whichever way it was written.
        m_table.fieldByName(QStringLiteral("Keys")).setValue(capture.keys ? QVariant(uint(capture.keys)) : QVariant());
        m_table.fieldByName(QStringLiteral("VisibleKeys")).setValue(capture.visibleKeys);
        m_table.post();
    }
    // Consumed so that the grid does not also act on the key, such as by its search for typed
    // text.
    return true;
}

ObjectFoldersPanel::ObjectFoldersPanel(TDM_Pref &pref, QWidget *parent)
    : QWidget(parent)
    , m_pref(pref)
    , m_table(*pref.MT_Objects)
    , m_grid(tableGrid(m_table, new FolderGridModel(m_table, this), QStringLiteral("DBGridObject"),
                       {{"ImgInd", "Img"}, {"Name", "Objects"}, {"Visible", ""}}, this))
    , m_icons(new QComboBox(this))
    , m_where(new QPlainTextEdit(this))
    , m_orderBy(new QPlainTextEdit(this))
{
    static_cast<QIdentityProxyModel *>(m_grid->model())->setSourceModel(modelOf(m_table, this));
    m_table.fieldByName(QStringLiteral("ImgInd")).setReadOnly(true);

    auto *tools = new QWidget(this);
    auto *toolsLayout = new QHBoxLayout(tools);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    const auto addTool = [&](const char *name, const char *text, const char *hint, void (ObjectFoldersPanel::*click)()) {
        QToolButton *button = toolButton(QString::fromLatin1(name), QString::fromLatin1(text), QString::fromLatin1(hint), tools);
        connect(button, &QToolButton::clicked, this, click);
        toolsLayout->addWidget(button);
    };
    addTool("tbObjectsUp", "Objects Up", "Move Up", &ObjectFoldersPanel::tbObjectsUpClick);
    addTool("tbObjectsDown", "Objects Down", "Move Down", &ObjectFoldersPanel::tbObjectsDownClick);
    addTool("tbObjectsAdd", "Objects Add", "Add", &ObjectFoldersPanel::tbObjectsAddClick);
    addTool("tbObjectsDel", "Objects Del", "Delete", &ObjectFoldersPanel::tbObjectsDelClick);
    QToolButton *post = toolButton(QStringLiteral("tbObjectsPost"), QStringLiteral("Post"), QStringLiteral("Post"), tools);
    connect(post, &QToolButton::clicked, this, [this] { m_table.checkBrowseMode(); });
    toolsLayout->addWidget(post);
    toolsLayout->addStretch();

    m_icons->setObjectName(QStringLiteral("CBObjectsIcons"));
    // The image index travels as item data because the box's own index differs from it;
    // showCurrentRow and CBObjectsIconsChange both rely on that data.
    for (const FolderIcon &icon : kFolderIcons)
        m_icons->addItem(ProgramImages::objectImage(icon.imageIndex), QString::fromLatin1(icon.caption), icon.imageIndex);
    // activated comes only from a user's choice. currentIndexChanged would also fire when
    // showCurrentRow selects the row's icon, and would write to the table on mere row changes.
    connect(m_icons, &QComboBox::activated, this, &ObjectFoldersPanel::CBObjectsIconsChange);

    m_where->setObjectName(QStringLiteral("DBMemoWhere"));
    m_orderBy->setObjectName(QStringLiteral("DBMemoOrderBy"));
    connect(m_where, &QPlainTextEdit::textChanged, this, [this] { keepQueryText(QStringLiteral("Where"), *m_where); });
    connect(m_orderBy, &QPlainTextEdit::textChanged, this, [this] { keepQueryText(QStringLiteral("OrderBy"), *m_orderBy); });
    auto *query = new QTabWidget(this);
    query->addTab(m_where, QStringLiteral("Where"));
    query->addTab(m_orderBy, QStringLiteral("OrderBy"));

    auto *iconRow = new QHBoxLayout;
    iconRow->addWidget(new QLabel(QStringLiteral("Icon"), this));
    iconRow->addWidget(m_icons, 1);
    auto *side = new QVBoxLayout;
    side->addLayout(iconRow);
    side->addWidget(new QLabel(QStringLiteral("select * from sys.all_objects ..."), this));
    side->addWidget(query);
    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(side, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addLayout(body);

    connect(&m_table, &DataSet::currentRowChanged, this, &ObjectFoldersPanel::showCurrentRow);
    connect(&m_table, &DataSet::rowsReset, this, &ObjectFoldersPanel::showCurrentRow);
    // The connections above report later changes only, so the row that is already current is shown
    // by hand.
    showCurrentRow();
}

// Loads the side controls from the current row, or empties the memos when the table is closed or
// has no row.
void ObjectFoldersPanel::showCurrentRow()
{
    const bool hasRow = m_table.isActive() && m_table.recNo() > 0;
    // setPlainText emits textChanged, which would run keepQueryText and put the table into edit
    // mode just by moving to another row.
    const QSignalBlocker blockWhere(m_where);
    const QSignalBlocker blockOrderBy(m_orderBy);
    m_where->setPlainText(hasRow ? m_table.fieldByName(QStringLiteral("Where")).asString() : QString());
    m_orderBy->setPlainText(hasRow ? m_table.fieldByName(QStringLiteral("OrderBy")).asString() : QString());
    if (!hasRow)
        return;
    // The first icon of the row's image; none matching leaves the box as it is.
    const int found = m_icons->findData(m_table.fieldByName(QStringLiteral("ImgInd")).value());
    if (found >= 0)
        m_icons->setCurrentIndex(found);
}

// Runs on each change of a memo's text. The first change opens an edit and later ones join it;
// nothing is posted here, so the text stays pending until the Post button or another action
// settles the edit.
void ObjectFoldersPanel::keepQueryText(const QString &fieldName, const QPlainTextEdit &edit)
{
    if (m_table.recNo() == 0)
        return;
    if (!m_table.isEditing())
        m_table.edit();
    m_table.fieldByName(fieldName).setValue(edit.toPlainText());
}

// Moves the current folder one step by reordering a copy of all rows and writing the whole list
// back.
void ObjectFoldersPanel::moveCurrent(bool up)
{
    // Pending memo text has to be settled first, or the list read below would be the basis of a
    // refill that lacks it.
    m_table.checkBrowseMode();
    const int row = m_table.recNo() - 1;
    if (row < 0)
        return;
    QList<FolderRow> folders = SettingsTableRows::folders(m_table);
    // Taken before the move, since afterwards position row may hold another folder.
    const int id = folders[row].id;
    // A refused move leaves the table untouched and reports no change.
    if (!(up ? SettingsTables::moveFolderUp(folders, row) : SettingsTables::moveFolderDown(folders, row)))
        return;
    SettingsTableRows::setFolders(*m_pref.MT_Objects, folders);
    // The refill ends on the first record; finding the ID again keeps the moved folder selected,
    // so repeated clicks carry on with it.
    m_table.locate(QStringLiteral("ID"), id);
    m_pref.SetObjectsChanged();
}

void ObjectFoldersPanel::tbObjectsUpClick()
{
    moveCurrent(true);
}

void ObjectFoldersPanel::tbObjectsDownClick()
{
    moveCurrent(false);
}

void ObjectFoldersPanel::tbObjectsAddClick()
{
    m_table.checkBrowseMode();
    QList<FolderRow> folders = SettingsTableRows::folders(m_table);
    const FolderRow folder = SettingsTables::newUserFolder(folders);
    // Being first in the list does not fix its place in the grid: the refill reapplies the table's
    // index order. That is why the new folder is found by ID below.
    folders.prepend(folder);
    SettingsTableRows::setFolders(*m_pref.MT_Objects, folders);
    m_table.locate(QStringLiteral("ID"), folder.id);
    m_pref.SetObjectsChanged();
    m_grid->setFocus();
    // Opens the name cell at once so that the user can type over the initial name.
    m_grid->edit(m_grid->model()->index(m_table.recNo() - 1, m_table.fieldByName(QStringLiteral("Name")).index()));
}

void ObjectFoldersPanel::tbObjectsDelClick()
{
    m_table.checkBrowseMode();
    const int row = m_table.recNo() - 1;
    if (row < 0)
        return;
    // The call's result is not used, so a refusal can only take effect by an exception that leaves
    // this method. It comes before the question, so the user is not asked about a folder that
    // cannot go.
    SettingsTables::checkFolderDeletable(SettingsTableRows::folders(m_table).at(row));
    if (UserQ(QStringLiteral("Do you really want to delete this folder?")))
        m_table.deleteRecord();
}

void ObjectFoldersPanel::CBObjectsIconsChange(int index)
{
    if (index < 0 || m_table.recNo() == 0)
        return;
    // An edit may already be open from typing in a memo; the post below then stores that text
    // along with the icon.
    if (!m_table.isEditing())
        m_table.edit();
    m_table.fieldByName(QStringLiteral("ImgInd")).setValue(m_icons->itemData(index));
    m_table.post();
}

FileKindsPage::FileKindsPage(TDM_Pref &pref, QWidget *parent)
    : QWidget(parent)
    , m_table(*pref.MT_FilesExtAndPaths)
    , m_grid(tableGrid(m_table, modelOf(m_table, this), QStringLiteral("DBGridFilesExtensionsAndPaths"),
                       {{"Name", "File type"}, {"Ext", "Extension"}, {"Path", "Path"}}, this))
{
    m_table.fieldByName(QStringLiteral("Name")).setReadOnly(true);
    QToolButton *browse = toolButton(QStringLiteral("btnFilePath"), QStringLiteral("..."),
                                     QStringLiteral("Default folder of the selected file type"), this);
    connect(browse, &QToolButton::clicked, this, [this] {
        // setCurrentPath does not check for a current row itself, so the check is made here before
        // the dialog opens.
        if (m_table.recNo() == 0)
            return;
        const QString folder = QFileDialog::getExistingDirectory(this, QString(),
                                                                 m_table.fieldByName(QStringLiteral("Path")).asString());
        // Cancelling the dialog gives an empty string, and the stored path stays.
        if (!folder.isEmpty())
            setCurrentPath(folder);
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    layout->addWidget(browse, 0, Qt::AlignTop);
}

// Needs a current row. Joins an edit already open in the grid, if there is one, and posts both
// together.
void FileKindsPage::setCurrentPath(const QString &folder)
{
    if (!m_table.isEditing())
        m_table.edit();
    m_table.fieldByName(QStringLiteral("Path")).setValue(folder);
    m_table.post();
}
