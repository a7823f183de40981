#include "tools/dbascripts/TFrmConfigScripts.h"

#include "core/data/TMemTableEhHelper.h"
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/preferences/EditorPreferences.h"
#include "core/preferences/TDM_Pref.h"
#include "core/preferences/ViewPreferences.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/LexerServices.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/MemTable.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "tools/dbascripts/CheckBoxColumnDelegate.h"
#include "tools/dbascripts/ScriptOrder.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kScriptField = QStringLiteral("Script");

} // namespace

TFrmConfigScripts::TFrmConfigScripts(MemTable &scripts, QString fileName, std::function<void()> saved, QWidget *parent)
    : TBaseForm(parent)
    , DBSyntaxMemo1(new SyntaxEditor(this))
    , bClose(new QPushButton(QStringLiteral("Close"), this))
    , bSave(new QPushButton(QStringLiteral("Save"), this))
    , m_scripts(scripts)
    , m_fileName(std::move(fileName))
    , m_saved(std::move(saved))
{
    setObjectName(QStringLiteral("FrmConfigScripts"));
    setWindowTitle(QStringLiteral("DBA Scripts Config"));
    resize(860, 520);

    DBSyntaxMemo1->setObjectName(QStringLiteral("DBSyntaxMemo1"));
    DBSyntaxMemo1->setSyntaxLanguage(SyntaxLanguage::Plsql, SharedLexersSlot::get().SyntAnalyzerPLSQL());
    LoadSynMemoPreferences(*DBSyntaxMemo1, Preferences());
    if (DM_Pref)
        DM_Pref->SyntKeyMapping1.apply(*DBSyntaxMemo1);
    DBSyntaxMemo1->installEventFilter(this);
    connect(DBSyntaxMemo1, &SyntaxEditor::textChanged, this, &TFrmConfigScripts::takeEditedScript);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(createScriptsGroup());
    splitter->addWidget(DBSyntaxMemo1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 560});

    bClose->setObjectName(QStringLiteral("bClose"));
    bSave->setObjectName(QStringLiteral("bSave"));
    for (QPushButton *button : {bClose, bSave})
        button->setAutoDefault(false);
    connect(bClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(bSave, &QPushButton::clicked, this, &TFrmConfigScripts::bSaveClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bClose);
    buttons->addWidget(bSave);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(&m_scripts, &DataSet::stateChanged, this, &TFrmConfigScripts::followState);
    connect(&m_scripts, &DataSet::currentRowChanged, this, &TFrmConfigScripts::showCurrentScript);
    connect(&m_scripts, &DataSet::rowsReset, this, &TFrmConfigScripts::showCurrentScript);
    m_scripts.first();
    followState();
    showCurrentScript();
}

QWidget *TFrmConfigScripts::createScriptsGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Scripts"), this);
    auto *toolbar = new QToolBar(group);
    const auto tool = [toolbar](const char *name, const QString &caption, const QString &hint) {
        QAction *action = toolbar->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        return action;
    };
    tbAdd = tool("tbAdd", QStringLiteral("Add"), QStringLiteral("Insert"));
    tbDel = tool("tbDel", QStringLiteral("Del"), QStringLiteral("Delete"));
    tbPost = tool("tbPost", QStringLiteral("Post"), QStringLiteral("Post"));
    tbCancel = tool("tbCancel", QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    tbUp = tool("tbUp", QStringLiteral("Up"), QStringLiteral("Up"));
    tbDown = tool("tbDown", QStringLiteral("Down"), QStringLiteral("Down"));
    connect(tbAdd, &QAction::triggered, this, &TFrmConfigScripts::tbAddClick);
    connect(tbDel, &QAction::triggered, this, &TFrmConfigScripts::tbDelClick);
    connect(tbPost, &QAction::triggered, &m_scripts, &DataSet::post);
    connect(tbCancel, &QAction::triggered, &m_scripts, &DataSet::cancel);
    connect(tbUp, &QAction::triggered, this, &TFrmConfigScripts::tbUpClick);
    connect(tbDown, &QAction::triggered, this, &TFrmConfigScripts::tbDownClick);

    DBGridScripts = new DataGrid(group);
    DBGridScripts->setObjectName(QStringLiteral("DBGridScripts"));
    DBGridScripts->setDataSet(&m_scripts);
    DBGridScripts->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    const int visible = m_scripts.fieldByName(QStringLiteral("Visible")).index();
    const int name = m_scripts.fieldByName(QStringLiteral("Name")).index();
    for (int column = 0; column < m_scripts.fieldCount(); ++column) {
        DBGridScripts->setColumnSortable(column, false);
        DBGridScripts->setFieldVisible(column, column == visible || column == name);
    }
    m_scripts.field(visible).setDisplayLabel(QStringLiteral("Show in menu"));
    DBGridScripts->setItemDelegateForColumn(visible, new CheckBoxColumnDelegate(DBGridScripts));
    QHeaderView &header = *DBGridScripts->horizontalHeader();
    header.moveSection(header.visualIndex(visible), 0);
    header.setStretchLastSection(true);
    LoadGridPreferences(*DBGridScripts, Preferences());

    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolbar);
    layout->addWidget(DBGridScripts, 1);
    return group;
}

void TFrmConfigScripts::tbAddClick()
{
    m_scripts.insert();
    showCurrentScript(); // the new row's defaults arrive after its state changed
    DBGridScripts->setFocus();
}

void TFrmConfigScripts::tbDelClick()
{
    if (m_scripts.isEmpty() || !UserQ(QStringLiteral("Delete record?")))
        return;
    m_scripts.deleteRecord();
}

void TFrmConfigScripts::tbUpClick()
{
    MoveScript(m_scripts, -1);
    showCurrentRow();
}

void TFrmConfigScripts::tbDownClick()
{
    MoveScript(m_scripts, +1);
    showCurrentRow();
}

void TFrmConfigScripts::showCurrentRow()
{
    // The table was sorted again: the grid lost its current cell.
    const int column = m_scripts.fieldByName(QStringLiteral("Name")).index();
    DBGridScripts->setCurrentIndex(DBGridScripts->model()->index(m_scripts.recNo() - 1, column));
}

void TFrmConfigScripts::bSaveClick()
{
    try {
        TMemTableEhHelper::PostIfEdit(m_scripts);
        // A settings folder from before the scripts had no "Templates" folder.
        const QString folder = QFileInfo(m_fileName).absolutePath();
        if (!QDir().mkpath(folder))
            throw Error(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));
        TMemTableEhHelper::SaveToXMLFile(m_scripts, m_fileName);
    } catch (const Error &error) {
        ShowErrorMsg(error.message());
        return;
    }
    if (m_saved)
        m_saved();
    accept();
}

void TFrmConfigScripts::done(int result)
{
    TMemTableEhHelper::CancelIfEdit(m_scripts);
    TBaseForm::done(result);
}

void TFrmConfigScripts::followState()
{
    const bool editing = m_scripts.isEditing();
    tbPost->setEnabled(editing);
    tbCancel->setEnabled(editing);
    if (!editing)
        showCurrentScript();
}

void TFrmConfigScripts::showCurrentScript()
{
    const bool hasRow = m_scripts.isActive() && (m_scripts.recNo() > 0 || m_scripts.isEditing());
    const QString text = hasRow ? m_scripts.fieldByName(kScriptField).asString() : QString();
    DBSyntaxMemo1->setReadOnly(!hasRow);
    if (DBSyntaxMemo1->text() == text)
        return;
    m_showingScript = true;
    DBSyntaxMemo1->setText(text);
    m_showingScript = false;
}

void TFrmConfigScripts::takeEditedScript()
{
    if (m_showingScript || !m_scripts.isActive() || (m_scripts.recNo() <= 0 && !m_scripts.isEditing()))
        return;
    const QString text = DBSyntaxMemo1->text();
    if (m_scripts.fieldByName(kScriptField).asString() == text)
        return;
    if (!m_scripts.isEditing())
        m_scripts.edit();
    m_scripts.fieldByName(kScriptField).setValue(text);
}

bool TFrmConfigScripts::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBSyntaxMemo1 && event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<QKeyEvent &>(*event);
        if ((key.key() == Qt::Key_F || key.key() == Qt::Key_R) && key.modifiers() == Qt::ControlModifier) {
            CodeAssist::get().ReCreateSearchWindow(this, DBSyntaxMemo1);
            return true;
        }
        if (key.key() == Qt::Key_F3 && key.modifiers() == Qt::NoModifier) {
            CodeAssist::get().FindNextF3(this, DBSyntaxMemo1);
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}
