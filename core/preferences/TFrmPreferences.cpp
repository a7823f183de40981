#include "core/preferences/TFrmPreferences.h"

#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/files/WholeFile.h"
#include "core/files/WholeFile.h"
#include "core/preferences/ApplyPreferences.h"
#include "core/preferences/DisplayFormats.h"
#include "core/preferences/SettingWidgets.h"
#include "core/preferences/SettingsTablePages.h"
#include "core/preferences/TDM_Pref.h"
#include "core/preferences/TnsFileLookup.h"
#include "core/preferences/StatisticsParamsPanel.h"
#include "core/preferences/ToolbarPage.h"
#include "core/messages/Messages.h"
#include "core/services/LexerServices.h"
#include "core/services/OracleHomeServices.h"
#include "core/services/SessionServices.h"
#include "core/settings/ColorValue.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/editor/EditorOptions.h"
#include "platform/editor/SyntaxEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

TFrmPreferences *FrmPreferences = nullptr;

struct TFrmPreferences::Page
{
    QString category;
    QString item;
    QString panel;
    QString page;
    QStringList sections;
};

namespace {

const QString kTitle = QStringLiteral("Preferences");
const QStringList kSessionModeButtons = {QStringLiteral("RBMultiSession"), QStringLiteral("RBDualSession"),
                                         QStringLiteral("RBSingleSession")};

QWidget *scrolled(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

QVBoxLayout *pageLayout(QWidget *content)
{
    return qobject_cast<QVBoxLayout *>(content->layout());
}

// Adds a widget just above the stretch that ends a page.
void addToPage(QWidget *content, QWidget *widget)
{
    QVBoxLayout *layout = pageLayout(content);
    layout->insertWidget(layout->count() - 1, widget);
}

// A widget that takes the page's free height, above the stretch that ends a page.
void addGrowingToPage(QWidget *content, QWidget *widget)
{
    QVBoxLayout *layout = pageLayout(content);
    layout->insertWidget(layout->count() - 1, widget, 1);
}

// A row of controls side by side inside a page.
QHBoxLayout *rowLayout(QWidget *row)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QLabel *note(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

// An editable list whose text is the preference; the items are suggestions.
PreferencePageBuilder::CustomControl editableList(const QStringList &items, QToolButton **browse = nullptr)
{
    return [items, browse](const SettingDef &def, QWidget *parent, SettingBinding &binding) -> QWidget * {
        auto *row = new QWidget(parent);
        QHBoxLayout *layout = rowLayout(row);
        auto *combo = new QComboBox(row);
        combo->setObjectName(def.name);
        combo->setEditable(true);
        combo->addItems(items);
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(combo);
        if (browse) {
            *browse = new QToolButton(row);
            (*browse)->setText(QStringLiteral("..."));
            layout->addWidget(*browse);
        }
        const QString name = def.name;
        binding = {[=](const SettingsStore &s) { combo->setEditText(s.text(name)); },
                   [=](SettingsStore &s) { s.setText(name, combo->currentText()); }};
        return row;
    };
}

QStringList sections(std::initializer_list<const char16_t *> names)
{
    QStringList list;
    for (const char16_t *name : names)
        list << QString::fromUtf16(name);
    return list;
}

} // namespace

template<class Widget>
Widget *TFrmPreferences::control(const QString &name) const
{
    auto *widget = findChild<Widget *>(name);
    Q_ASSERT_X(widget, "TFrmPreferences::control", qPrintable(name));
    return widget;
}

TFrmPreferences::TFrmPreferences(SettingsStore &store, QWidget *parent, Pages pages)
    : QDialog(parent)
    , m_store(store)
    , m_categories(new QTreeWidget(this))
    , m_pages(new QStackedWidget(this))
{
    FrmPreferences = this;
    setObjectName(QStringLiteral("FrmPreferences"));
    setWindowTitle(kTitle);
    resize(900, 640);

    m_categories->setHeaderHidden(true);
    m_categories->setRootIsDecorated(false);
    m_categories->setItemsExpandable(false);
    m_categories->setMaximumWidth(240);
    connect(m_categories, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString panel = item->data(0, Qt::UserRole).toString();
        if (!panel.isEmpty())
            selectPanel(panel);
    });

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
    QPushButton *save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    QPushButton *close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    apply->setObjectName(QStringLiteral("btnApply"));
    save->setObjectName(QStringLiteral("btnSave"));
    close->setObjectName(QStringLiteral("btnClose"));
    connect(apply, &QPushButton::clicked, this, &TFrmPreferences::Apply);
    connect(save, &QPushButton::clicked, this, [this] {
        Apply();
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_categories);
    splitter->addWidget(m_pages);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addWidget(buttons);

    LoadPreferences();
    if (pages == Pages::BuiltAtOnce)
        ensurePages();
}

void TFrmPreferences::ensurePages()
{
    if (m_pagesBuilt)
        return;
    m_pagesBuilt = true;
    buildPages();
    linkDependentControls();
    guardSessionMode();
    linkNlsChoices();
    showControls();
}

TFrmPreferences::~TFrmPreferences()
{
    if (FrmPreferences == this)
        FrmPreferences = nullptr;
}

void TFrmPreferences::buildPages()
{
    for (const std::vector<Page> &category : pageTable()) {
        auto *categoryItem = new QTreeWidgetItem(m_categories, {category.front().category});
        QFont bold = categoryItem->font(0);
        bold.setBold(true);
        categoryItem->setFont(0, bold);
        categoryItem->setFlags(Qt::ItemIsEnabled);
        for (const Page &page : category)
            addPage(page, categoryItem);
    }
    m_categories->expandAll();
}

void TFrmPreferences::addPage(const Page &page, QTreeWidgetItem *category)
{
    auto *item = new QTreeWidgetItem(category, {QString(page.item).replace(QStringLiteral("&&"), QStringLiteral("&"))});
    item->setData(0, Qt::UserRole, page.panel);
    QWidget *widget = scrolled(pageContent(page));
    widget->setObjectName(page.page);
    m_pages->addWidget(widget);
    m_pageByPanel.insert(page.panel, widget);
    m_itemByPanel.insert(page.panel, item);
}

QWidget *TFrmPreferences::pageContent(const Page &page)
{
    PreferencePageBuilder builder(m_store.registry(), m_bindings);
    if (page.page == QLatin1String("TSOracleConnection"))
        prepareConnectionPage(builder);
    if (page.page == QLatin1String("TSFilesBackup"))
        prepareBackupPage(builder);
    QWidget *content = builder.build(page.sections);
    if (page.page == QLatin1String("TSOracleConnection"))
        addToPage(content, note(QStringLiteral("* This preference will be effective the next time you start application")));
    else if (page.page == QLatin1String("TSUIEditor"))
        addEditorExtras(content);
    else if (page.page == QLatin1String("TSUIFonts"))
        addFontPreview(content);
    else if (page.page == QLatin1String("TSOtherUpdates"))
        addUpdatesExtras(content);
    else if (page.page == QLatin1String("TSOtherPortable"))
        addPortableNotes(content);
    else if (page.page == QLatin1String("TSUIToolbar"))
        addGrowingToPage(content, m_toolbarPage = new ToolbarPage(content));
    else if (page.page == QLatin1String("TSOracleStatistics"))
        addGrowingToPage(content, new StatisticsParamsPanel(content));
    if (DM_Pref)
        addSettingsTable(page.page, content);
    return content;
}

void TFrmPreferences::addSettingsTable(const QString &pageName, QWidget *content)
{
    if (pageName == QLatin1String("TSUIHotKeys"))
        addGrowingToPage(content, new HotKeysPage(*DM_Pref, content));
    else if (pageName == QLatin1String("TSWindowObjects"))
        addGrowingToPage(content, new ObjectFoldersPanel(*DM_Pref, content));
    else if (pageName == QLatin1String("TSFilesExtensionsAndPaths"))
        addGrowingToPage(content, new FileKindsPage(*DM_Pref, content));
}

void TFrmPreferences::prepareConnectionPage(PreferencePageBuilder &builder)
{
    const QList<OracleHomeInfo> homes = InstalledOracleHomes::get().installedHomes();
    QStringList homeNames;
    QStringList libraries;
    for (const OracleHomeInfo &home : homes) {
        homeNames << home.name;
        if (!home.clientLibrary.isEmpty() && !libraries.contains(home.clientLibrary) &&
            QFileInfo::exists(home.clientLibrary))
            libraries << home.clientLibrary;
    }
    builder.setCustomControl(QStringLiteral("CBOracleHome"), [this, homeNames](const SettingDef &def, QWidget *parent,
                                                                               SettingBinding &binding) {
        QWidget *row = editableList(homeNames)(def, parent, binding);
        auto *open = new QLabel(QStringLiteral("<a href=\"#\">Open TNS File</a>"), row);
        open->setObjectName(QStringLiteral("LabelOpenTNSFile"));
        connect(open, &QLabel::linkActivated, this, &TFrmPreferences::openTnsFile);
        row->layout()->addWidget(open);
        return row;
    });
    builder.setCustomControl(QStringLiteral("CBOCILibrary"), [this, libraries](const SettingDef &def, QWidget *parent,
                                                                               SettingBinding &binding) {
        QToolButton *browse = nullptr;
        QWidget *row = editableList(libraries, &browse)(def, parent, binding);
        browse->setObjectName(QStringLiteral("btnOCIPath"));
        auto *combo = row->findChild<QComboBox *>(def.name);
        connect(browse, &QToolButton::clicked, this, [this, combo] {
            const QString current = combo->currentText();
            const QString file = QFileDialog::getOpenFileName(
                this, QStringLiteral("OCI library"), current.isEmpty() ? QString() : QFileInfo(current).path(),
                QStringLiteral("Oracle client library (libclntsh.so*);;All files (*)"));
            if (!file.isEmpty())
                combo->setEditText(file);
        });
        return row;
    });
}

void TFrmPreferences::prepareBackupPage(PreferencePageBuilder &builder)
{
    builder.setCustomControl(QStringLiteral("EBackupAbsolutePath"), [this](const SettingDef &def, QWidget *parent,
                                                                           SettingBinding &binding) {
        auto *row = new QWidget(parent);
        QHBoxLayout *layout = rowLayout(row);
        auto *edit = new QLineEdit(row);
        edit->setObjectName(def.name);
        auto *browse = new QToolButton(row);
        browse->setText(QStringLiteral("..."));
        layout->addWidget(edit);
        layout->addWidget(browse);
        connect(browse, &QToolButton::clicked, this, [this, edit] {
            const QString folder = QFileDialog::getExistingDirectory(this, QString(), edit->text());
            if (!folder.isEmpty())
                edit->setText(folder);
        });
        const QString name = def.name;
        binding = {[=](const SettingsStore &s) { edit->setText(s.text(name)); },
                   [=](SettingsStore &s) { s.setText(name, edit->text()); }};
        return row;
    });
}

void TFrmPreferences::addEditorExtras(QWidget *content)
{
    auto *defaults = new QPushButton(QStringLiteral("default"), content);
    defaults->setObjectName(QStringLiteral("bSetUIEditorLinesColorsDefault"));
    connect(defaults, &QPushButton::clicked, this, &TFrmPreferences::resetLineColors);

    auto *load = new QPushButton(QStringLiteral("Load..."), content);
    load->setObjectName(QStringLiteral("btnLoadAutoReplace"));
    connect(load, &QPushButton::clicked, this, &TFrmPreferences::loadAutoReplace);
    auto *saveAs = new QPushButton(QStringLiteral("Save as..."), content);
    saveAs->setObjectName(QStringLiteral("btnSaveAutoReplaceAs"));
    connect(saveAs, &QPushButton::clicked, this, &TFrmPreferences::saveAutoReplaceAs);

    auto *row = new QWidget(content);
    QHBoxLayout *layout = rowLayout(row);
    layout->addWidget(defaults);
    layout->addStretch();
    layout->addWidget(load);
    layout->addWidget(saveAs);
    addToPage(content, row);
}

void TFrmPreferences::addFontPreview(QWidget *content)
{
    auto *box = new QGroupBox(QStringLiteral("Preview"), content);
    auto *layout = new QHBoxLayout(box);

    auto *tree = new QTreeWidget(box);
    tree->setObjectName(QStringLiteral("TreeViewDemo"));
    tree->setHeaderHidden(true);
    auto *root = new QTreeWidgetItem(tree, {QStringLiteral("Demo item")});
    new QTreeWidgetItem(root, {QStringLiteral("Demo item")});
    new QTreeWidgetItem(root, {QStringLiteral("Demo item")});
    tree->expandAll();

    auto *grid = new QTableView(box);
    grid->setObjectName(QStringLiteral("DBGridDemo"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (DM_Pref)
        grid->setModel(DM_Pref->DS_ForGridDemo);

    auto *editor = new SyntaxEditor(box);
    editor->setObjectName(QStringLiteral("SynMemoDemo"));
    editor->setText(QStringLiteral("begin\n  x := sysdate;\nend;"));

    layout->addWidget(tree);
    layout->addWidget(grid);
    layout->addWidget(editor);
    addToPage(content, box);

    for (auto *button : content->findChildren<FontButton *>())
        connect(button, &FontButton::fontChanged, this, &TFrmPreferences::updatePreview);
    for (auto *button : content->findChildren<ColorButton *>())
        connect(button, &ColorButton::colorChanged, this, &TFrmPreferences::updatePreview);
    for (auto *button : content->findChildren<QRadioButton *>())
        connect(button, &QRadioButton::toggled, this, &TFrmPreferences::updatePreview);
}

void TFrmPreferences::updatePreview()
{
    const auto colorOf = [this](const char *name) {
        return ColorValue::toQColor(control<ColorButton>(QString::fromLatin1(name))->colorValue());
    };
    const auto fontOf = [this](const char *name) {
        return toQFont(control<FontButton>(QString::fromLatin1(name))->fontSetting());
    };
    const auto paint = [](QWidget *widget, QPalette::ColorRole role, const QColor &color) {
        QPalette palette = widget->palette();
        palette.setColor(role, color);
        widget->setPalette(palette);
    };

    auto *tree = control<QTreeWidget>(QStringLiteral("TreeViewDemo"));
    tree->setFont(fontOf("TreeViewDemoFont"));
    paint(tree, QPalette::Base, colorOf("PanelBrowserBackgroundColor"));

    auto *grid = control<QTableView>(QStringLiteral("DBGridDemo"));
    grid->setFont(fontOf("DBGridDemoFont"));
    grid->horizontalHeader()->setFont(fontOf("DBGridDemoTitleFont"));
    paint(grid, QPalette::Base, colorOf("PanelGridBackgroundColor"));
    const bool flat = control<QRadioButton>(QStringLiteral("RBGridFlatStyle"))->isChecked();
    const bool raised = control<QRadioButton>(QStringLiteral("RBGrid3DStyle"))->isChecked();
    grid->setFrameShape(flat ? QFrame::NoFrame : raised ? QFrame::Panel : QFrame::Box);
    grid->setFrameShadow(raised ? QFrame::Sunken : QFrame::Plain);

    auto *editor = control<SyntaxEditor>(QStringLiteral("SynMemoDemo"));
    // The demo editor highlights with the shared PL/SQL lexer once there is one.
    if (editor->syntaxLanguage() == SyntaxLanguage::None)
        editor->setSyntaxLanguage(SyntaxLanguage::Plsql, SharedLexersSlot::get().SyntAnalyzerPLSQL());
    applyEditorLook(*editor, fontOf("SynMemoDemoFont"), colorOf("PanelEditorFontColor"),
                    colorOf("PanelEditorBackgroundColor"));
}

void TFrmPreferences::addUpdatesExtras(QWidget *content)
{
    auto *latest = new QLabel(content);
    latest->setObjectName(QStringLiteral("LabelLatestUpdate"));
    auto *check = new QPushButton(QStringLiteral("Check now"), content);
    check->setObjectName(QStringLiteral("btnCheckOnlineUpdates"));
    connect(check, &QPushButton::clicked, this, [this, latest] {
        Q_EMIT checkOnlineUpdatesRequested();
        latest->setText(QStringLiteral(" Latest update: "));
    });
    m_bindings.push_back({[latest](const SettingsStore &s) {
                              latest->setText(QStringLiteral(" Latest update: ") + s.text(QStringLiteral("Latest update")));
                          },
                          [](SettingsStore &) {}});
    auto *row = new QWidget(content);
    QHBoxLayout *layout = rowLayout(row);
    layout->addWidget(latest);
    layout->addStretch();
    layout->addWidget(check);
    addToPage(content, row);
}

void TFrmPreferences::addPortableNotes(QWidget *content)
{
    addToPage(content, note(QStringLiteral("*In this mode all settings files should be stored at the same path as application.")));
    addToPage(content, note(QStringLiteral("If you want to enable portable mode please check your permissions in reading "
                                           "and writing files in application directory.")));
}

namespace {

// A control that is shown, or enabled, only while its switch is checked.
struct Dependency
{
    const char *switchName;
    const char *dependentName;
    void (QWidget::*follow)(bool);
};

const Dependency kDependencies[] = {
    {"CBCheckForUpdatesBeforeCompiling", "CBShowChangesBeforeCompiling", &QWidget::setVisible},
    // The masks are typed only for a user-defined format; the other choices fill them when applied.
    {"RBNLSDateUserDef", "ENLSDate", &QWidget::setEnabled},
    {"RBNLSTimeUserDef", "ENLSTime", &QWidget::setEnabled},
};

} // namespace

void TFrmPreferences::linkDependentControls()
{
    for (const Dependency &dependency : kDependencies) {
        auto *dependent = control<QWidget>(QString::fromLatin1(dependency.dependentName));
        connect(control<QAbstractButton>(QString::fromLatin1(dependency.switchName)), &QAbstractButton::toggled,
                dependent, [dependent, follow = dependency.follow](bool on) { (dependent->*follow)(on); });
    }
}

// Windows keep the session mode they were created with, so it changes only while logged off. Only a
// user's click is refused: loading the controls checks the buttons without clicking them.
void TFrmPreferences::guardSessionMode()
{
    for (const QString &name : kSessionModeButtons)
        connect(control<QRadioButton>(name), &QRadioButton::clicked, this, &TFrmPreferences::refuseSessionModeChange);
}

void TFrmPreferences::refuseSessionModeChange()
{
    if (!isVisible() || !MainSession::get().Connected())
        return;
    ShowInfoMsg(QStringLiteral("Please before change Session Mode logoff sessions and close all windows"));
    for (const QString &name : kSessionModeButtons) {
        if (m_store.boolean(name))
            control<QRadioButton>(name)->setChecked(true);
    }
}

void TFrmPreferences::linkNlsChoices()
{
    const struct
    {
        const char *button;
        const char *edit;
        QString (*mask)();
    } choices[] = {
        {"RBNLSDateUserDef", "ENLSDate", NlsDateMaskUserDefined},
        {"RBNLSDateWindowsFormat", "ENLSDate", NlsDateMaskWindowsFormat},
        {"RBNLSDateOracleFormat", "ENLSDate", NlsDateMaskOracleFormat},
        {"RBNLSTimeWindowsFormat", "ENLSTime", NlsTimeMaskWindowsFormat},
    };
    for (const auto &choice : choices) {
        auto *edit = control<QLineEdit>(QString::fromLatin1(choice.edit));
        connect(control<QAbstractButton>(QString::fromLatin1(choice.button)), &QAbstractButton::clicked, edit,
                [edit, mask = choice.mask] { edit->setText(mask()); });
    }
}

void TFrmPreferences::syncDependentControls()
{
    for (const Dependency &dependency : kDependencies)
        (control<QWidget>(QString::fromLatin1(dependency.dependentName))->*dependency.follow)(
            control<QAbstractButton>(QString::fromLatin1(dependency.switchName))->isChecked());
}

void TFrmPreferences::openTnsFile()
{
    const QString homeText = control<QComboBox>(QStringLiteral("CBOracleHome"))->currentText();
    const OracleHomeServices &homes = InstalledOracleHomes::get();
    const QString file = tnsFileForHome(homeText, homes.installedHomes(), homes.currentTnsFilePath());
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void TFrmPreferences::resetLineColors()
{
    if (QMessageBox::question(this, kTitle, QStringLiteral("Do you really want to change the lines colors to default?")) !=
        QMessageBox::Yes)
        return;
    for (int i = 1; i <= 7; ++i) {
        const QString name = QStringLiteral("PanelColorUISHLC%1").arg(i);
        control<ColorButton>(name)->setColorValue(m_store.registry().at(name).defaultValue);
    }
}

void TFrmPreferences::loadAutoReplace()
{
    const QString fileName = QFileDialog::getOpenFileName(this);
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    control<QPlainTextEdit>(QStringLiteral("MUIEditorAutoReplace"))->setPlainText(DecodeTextFileBytes(file.readAll()));
}

void TFrmPreferences::saveAutoReplaceAs()
{
    const QString fileName = QFileDialog::getSaveFileName(this);
    if (fileName.isEmpty())
        return;
    WriteFileWhole(fileName, control<QPlainTextEdit>(QStringLiteral("MUIEditorAutoReplace"))->toPlainText().toUtf8());
}

void TFrmPreferences::selectPanel(const QString &panelName)
{
    ensurePages();
    QWidget *page = m_pageByPanel.value(panelName);
    QTreeWidgetItem *item = m_itemByPanel.value(panelName);
    if (!page || !item)
        return;
    m_categories->setCurrentItem(item);
    m_pages->setCurrentWidget(page);
    setWindowTitle(kTitle + QStringLiteral(" - ") + item->parent()->text(0) + QStringLiteral(" - ") +
                   item->text(0).trimmed());
}

QWidget *TFrmPreferences::currentPage() const
{
    return m_pages->currentWidget();
}

QStringList TFrmPreferences::panelNames() const
{
    QStringList names;
    for (const std::vector<Page> &category : pageTable())
        for (const Page &page : category)
            names << page.panel;
    return names;
}

int TFrmPreferences::ShowStartWithPanel(const QString &panelName)
{
    m_firstShow = false;
    selectPanel(panelName);
    return exec();
}

void TFrmPreferences::showEvent(QShowEvent *event)
{
    ensurePages();
    showControls();
    m_toolbarPage->PaintPreferencesToolbarListBoxs();
    if (m_firstShow) {
        m_firstShow = false;
        selectPanel(QStringLiteral("PanelOracleConnection"));
    }
    QDialog::showEvent(event);
}

void TFrmPreferences::Apply()
{
    ensurePages();
    keepControls();
    // Each file is written whole or not at all, apart from the others; the message names every one that
    // could not be written, and nothing is applied then.
    SeparateFileWrites writes;
    if (DM_Pref)
        writes.attempt([] { DM_Pref->SaveTables(); });
    writes.attempt([this] { m_store.save(GetPreferencesFileName()); });
    const bool toolbarChanged = m_toolbarPage->changed();
    if (toolbarChanged)
        writes.attempt([this] { m_toolbarPage->SaveToolbarSelectedButtons(); });
    writes.finish();
    ApplyPreferences(m_store, toolbarChanged);
    Q_EMIT preferencesApplied();
}

void TFrmPreferences::LoadPreferences()
{
    m_store.load(GetPreferencesFileName());
    LoadNlsMasks(m_store);
    if (DM_Pref)
        DM_Pref->LoadTables();
    showControls();
}

void TFrmPreferences::done(int result)
{
    QDialog::done(result);
    LoadPreferences();
}

void TFrmPreferences::showControls()
{
    if (!m_pagesBuilt)
        return;
    for (const SettingBinding &binding : m_bindings)
        binding.show(m_store);
    syncDependentControls();
    updatePreview();
}

void TFrmPreferences::keepControls()
{
    for (const SettingBinding &binding : m_bindings)
        binding.keep(m_store);
}

std::vector<std::vector<TFrmPreferences::Page>> TFrmPreferences::pageTable()
{
    const auto page = [](const char16_t *category, const char16_t *item, const char16_t *panel, const char16_t *name,
                         QStringList sections) {
        return Page{QString::fromUtf16(category), QString::fromUtf16(item), QString::fromUtf16(panel),
                    QString::fromUtf16(name), std::move(sections)};
    };
    return {
        {
            page(u"Oracle", u" Connection", u"PanelOracleConnection", u"TSOracleConnection", sections({u"Oracle Connection"})),
            page(u"Oracle", u" Options", u"PanelOracleOptions", u"TSOracleOptions", sections({u"Oracle Options"})),
            page(u"Oracle", u" Compiler", u"PanelOracleCompiler", u"TSOracleCompiler", sections({u"Oracle Compiler"})),
            page(u"Oracle", u" Output", u"PanelOracleOutput", u"TSOracleOutput", sections({u"Oracle Output"})),
            page(u"Oracle", u" Statistics", u"PanelOracleStatistics", u"TSOracleStatistics", sections({u"Oracle Statistics"})),
        },
        {
            page(u"User Interface", u" Options", u"PanelUIOptions", u"TSUIOptions", sections({u"User Interface Options"})),
            page(u"User Interface", u" Toolbar", u"PanelUIToolbar", u"TSUIToolbar", sections({u"Toolbar"})),
            page(u"User Interface", u" NLS Options", u"PanelUINLSOptions", u"TSUINLSOptions", sections({u"UI NLS options"})),
            page(u"User Interface", u" Editor", u"PanelUIEditor", u"TSUIEditor", sections({u"User Interface Editor"})),
            page(u"User Interface", u" Fonts && Styles", u"PanelUIFonts", u"TSUIFonts", sections({u"UI Fonts"})),
            page(u"User Interface", u" Code Assistant", u"PanelUICodeAssistant", u"TSUICodeAssistant",
                 sections({u"Code Assistant", u"Parameters Completion"})),
            page(u"User Interface", u" Hotkeys", u"PanelUIHotKeys", u"TSUIHotKeys", {}),
        },
        {
            page(u"Windows", u" Objects", u"PanelWindowsObjects", u"TSWindowObjects", sections({u"Objects"})),
            page(u"Windows", u" Program Window", u"PanelWindowsProgramWindow", u"TSWindowsProgramWindow",
                 sections({u"Program Window"})),
            page(u"Windows", u" SQL Window", u"PanelWindowsSQLWindow", u"TSWindowsSQLWindow", sections({u"SQL Window"})),
            page(u"Windows", u" Test Window", u"PanelWindowsTestWindow", u"TSWindowsTestWindow", sections({u"Test Window"})),
            page(u"Windows", u" Table Editor", u"PanelWindowsTableEditor", u"TSWindowsTableEditor",
                 sections({u"Table editor"})),
            page(u"Windows", u" Find DB Objects", u"PanelWindowsFindDBObjects", u"TSWindowsFindDBObjects",
                 sections({u"Find DB Objects"})),
        },
        {
            page(u"Files", u" Extensions && Paths", u"PanelFilesExtensionsAndPaths", u"TSFilesExtensionsAndPaths", {}),
            page(u"Files", u" Format", u"PanelFilesFormat", u"TSFilesFormat", sections({u"Files Format"})),
            page(u"Files", u" Backup", u"PanelFilesBackup", u"TSFilesBackup", sections({u"Backup Files"})),
        },
        {
            page(u"Other", u" Export", u"PanelOtherExport", u"TSOtherExport", sections({u"Export"})),
            page(u"Other", u" Printing", u"PanelOtherPrinting", u"TSOtherPrinting", sections({u"Printing"})),
            page(u"Other", u" Updates", u"PanelOtherUpdates", u"TSOtherUpdates",
                 sections({u"Check online updates interval"})),
            page(u"Other", u" Portable", u"PanelOtherPortable", u"TSOtherPortable", sections({u""})),
        },
    };
}
