#pragma once

#include "core/preferences/PreferencePageBuilder.h"

#include <QDialog>
#include <QHash>
#include <vector>

class QPlainTextEdit;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class SettingsStore;
class ToolbarPage;

// The preferences dialog: a view on the settings store, one page per category item. Its controls
// hold the user's edits until Apply copies them into the store and saves the preferences file;
// closing in any way reloads the store from the file and the controls from the store.
class TFrmPreferences : public QDialog
{
    Q_OBJECT

public:
    // The program builds the pages when the dialog first opens: start-up does not wait for them.
    enum class Pages { BuiltAtOnce, BuiltWhenFirstUsed };

    explicit TFrmPreferences(SettingsStore &store, QWidget *parent = nullptr, Pages pages = Pages::BuiltAtOnce);
    ~TFrmPreferences() override;

    // Opens the dialog modally on the page of one category item, e.g. "PanelWindowsTestWindow".
    int ShowStartWithPanel(const QString &panelName);
    // What a click on a category item does: shows its page and names it in the caption.
    void selectPanel(const QString &panelName);
    QWidget *currentPage() const;
    // The lists of the toolbar page.
    ToolbarPage *toolbarPage() const { return m_toolbarPage; }
    QStringList panelNames() const;

    // Copies the controls into the store, saves the preferences file and the settings tables, then
    // applies the preferences (ApplyPreferences) and announces the change.
    void Apply();
    // Reloads the store from the preferences file, the settings tables from theirs, and the
    // controls from the store.
    void LoadPreferences();

Q_SIGNALS:
    // Emitted after Apply saved the preferences: windows re-read what they use.
    void preferencesApplied();
    // The Updates page's "Check now".
    void checkOnlineUpdatesRequested();

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Page;
    static std::vector<std::vector<Page>> pageTable();

    void ensurePages();
    void buildPages();
    void addPage(const Page &page, QTreeWidgetItem *category);
    QWidget *pageContent(const Page &page);
    void prepareConnectionPage(PreferencePageBuilder &builder);
    void prepareBackupPage(PreferencePageBuilder &builder);
    void addSettingsTable(const QString &pageName, QWidget *content);
    void addEditorExtras(QWidget *content);
    void addFontPreview(QWidget *content);
    void addUpdatesExtras(QWidget *content);
    void addPortableNotes(QWidget *content);
    void linkDependentControls();
    // The NLS choices fill their mask edits when clicked; a mask typed by hand stays until then.
    void linkNlsChoices();
    void syncDependentControls();
    void guardSessionMode();
    void refuseSessionModeChange();
    void openTnsFile();
    void resetLineColors();
    void loadAutoReplace();
    void saveAutoReplaceAs();
    void updatePreview();
    void showControls();
    void keepControls();

    template<class Widget>
    Widget *control(const QString &name) const;

    SettingsStore &m_store;
    QTreeWidget *m_categories;
    QStackedWidget *m_pages;
    std::vector<SettingBinding> m_bindings;
    QHash<QString, QWidget *> m_pageByPanel;
    QHash<QString, QTreeWidgetItem *> m_itemByPanel;
    bool m_firstShow = true;
    bool m_pagesBuilt = false;
    ToolbarPage *m_toolbarPage = nullptr;
};

// The program's one preferences dialog, alive for the whole run.
extern TFrmPreferences *FrmPreferences;
