/*
 * Drives the toolbar page through its real widgets and checks both what the lists show and what
 * ends up in the toolbar file. Edits stay in the page until it is saved or the dialog applies
 * them, and showing the dialog again reloads the file. The preferences file override and the
 * installed preference target are shared by the whole process, so the last test, which sets them,
 * puts them back at its end.
 */
#include "core/preferences/ApplyPreferences.h"
#include "core/preferences/TFrmPreferences.h"
#include "core/preferences/ToolbarPage.h"
#include "core/preferences/ToolbarSet.h"
#include "core/settings/SettingsStore.h"
#include "tests/core/settings/FolderLocations.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

// Captions come out in row order, so comparing them checks the arrangement as well as the content.
QStringList captionsOf(const QListWidget &list)
{
    QStringList captions;
    for (int row = 0; row < list.count(); ++row)
        captions << list.item(row)->text();
    return captions;
}

// Works only for a caption that occurs once, so it cannot pick one of two separators. A failed
// ASSERT here leaves just this helper; the test itself runs on with the failure recorded.
void select(QListWidget &list, const QString &caption)
{
    const QList<QListWidgetItem *> found = list.findItems(caption, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    found.first()->setSelected(true);
}

// Finds the button by its visible caption, so changing a caption on the page breaks the tests that
// press it.
void press(const QWidget &page, const char *caption)
{
    for (QPushButton *button : page.findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String(caption))
            return button->click();
    }
    FAIL() << caption;
}

void writeToolbarSet(const QByteArray &content)
{
    // The local QFile closes when the helper returns, which flushes the content before the page
    // reads it.
    QFile file(ToolbarSet::GetToolbarSettingsFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(ToolbarPageTest, ListsShowTheFileAndEditsSaveItBack)
{
    writeToolbarSet("ToolBarExecute\r\nToolBarSeparator\r\nToolBarNoSuchButton\r\nToolBarCommit\r\n");
    ToolbarPage page;
    page.PaintPreferencesToolbarListBoxs();
    EXPECT_THAT(captionsOf(*page.LBSelectedButtons), ElementsAre("Execute", "Separator", "Commit"));
    const QStringList available = captionsOf(*page.LBAvailableButtons);
    EXPECT_FALSE(available.contains(QStringLiteral("Separator")));
    EXPECT_FALSE(available.contains(QStringLiteral("Execute")));
    EXPECT_EQ(available.first(), QStringLiteral("Add for logging")) << "sorted";
    // Filling the lists from the file must not count as an edit, even though the file held a name
    // that is not shown.
    EXPECT_FALSE(page.changed());

    select(*page.LBAvailableButtons, QStringLiteral("Rollback"));
    press(page, ">");
    select(*page.LBSelectedButtons, QStringLiteral("Execute"));
    press(page, "<");
    press(page, "Add Separator");
    // Rollback is added at the end, Execute leaves the front, and the new separator goes last:
    // Execute, Separator, Commit becomes Separator, Commit, Rollback, Separator.
    EXPECT_THAT(captionsOf(*page.LBSelectedButtons), ElementsAre("Separator", "Commit", "Rollback", "Separator"));
    EXPECT_TRUE(captionsOf(*page.LBAvailableButtons).contains(QStringLiteral("Execute")));
    EXPECT_EQ(page.LBSelectedButtons->currentRow(), 3) << "the new separator is the current item";
    EXPECT_TRUE(page.changed());

    page.SaveToolbarSelectedButtons();
    EXPECT_THAT(ToolbarSet::load(ToolbarSet::GetToolbarSettingsFileName()),
                ElementsAre("ToolBarSeparator", "ToolBarCommit", "ToolBarRollback", "ToolBarSeparator"))
        << "the unknown name is dropped";
}

TEST(ToolbarPageTest, EnterInASearchBoxSelectsTheNextMatch)
{
    ToolbarPage page;
    page.PaintPreferencesToolbarListBoxs();
    QLineEdit *search = page.EToolbarSelectedButtonsSearch;
    search->setText(QStringLiteral("selection"));
    // Emitting the signal directly stands in for the Enter key and needs neither focus nor a key
    // event.
    Q_EMIT search->returnPressed();
    const auto selected = [&page] {
        QStringList captions;
        for (const QListWidgetItem *item : page.LBSelectedButtons->selectedItems())
            captions << item->text();
        return captions;
    };
    EXPECT_THAT(selected(), ElementsAre("Selection Comment"));
    Q_EMIT search->returnPressed();
    // One caption, not two: each search replaces the earlier selection, and the next search starts
    // from it.
    EXPECT_THAT(selected(), ElementsAre("Selection UnComment"));
    Q_EMIT search->returnPressed();
    EXPECT_THAT(selected(), ElementsAre("Selection Comment")) << "from the top again";
}

// Records what Apply pushes to the toolbar, with the file as it stands at that moment.
class ToolbarTarget : public NullPreferenceTargets
{
public:
    explicit ToolbarTarget(QList<QStringList> &layouts) : m_layouts(layouts) {}
    void SaveToolbarSelectedButtons() override
    {
        m_layouts << ToolbarSet::load(ToolbarSet::GetToolbarSettingsFileName());
    }

private:
    // Refers to the test's own list, because the target is handed over to the slot and the test
    // can no longer ask it. That list must outlive the installed target.
    QList<QStringList> &m_layouts;
};

TEST(ToolbarPageTest, ApplyLaysOutAChangedSetAndShowingAgainDropsUnappliedEdits)
{
    const QTemporaryDir dir;
    SetPreferencesFileOverride(dir.filePath(QStringLiteral("mine.ini")));
    SettingsStore store{SettingsRegistry::standard(), std::make_unique<FolderLocations>(dir.path())};
    QList<QStringList> layouts;
    PreferenceTargetsSlot::install(std::make_unique<ToolbarTarget>(layouts));
    {
        // The dialog lives in an inner block so that it is destroyed while the target and the file
        // override are still in place.
        TFrmPreferences dialog(store);
        dialog.show();
        ToolbarPage &page = *dialog.toolbarPage();
        dialog.Apply();
        EXPECT_TRUE(layouts.isEmpty()) << "an unchanged set is not laid out again";

        select(*page.LBAvailableButtons, QStringLiteral("Preferences"));
        press(page, ">");
        dialog.Apply();
        ASSERT_EQ(layouts.size(), 1);
        // The target reads the file when it is called, so finding the new button there proves that
        // Apply saves the set before it tells the toolbar.
        EXPECT_EQ(layouts.first().last(), QStringLiteral("ToolBarPreferences"));

        // Empties the selected list without applying. Showing the dialog again has to bring back
        // the applied set, with Preferences still last.
        press(page, "<<");
        dialog.hide();
        dialog.show();
        EXPECT_EQ(captionsOf(*page.LBSelectedButtons).last(), QStringLiteral("Preferences"));
        EXPECT_FALSE(page.changed());
    }
    // Takes the target out before the list it writes to goes out of scope.
    PreferenceTargetsSlot::install(nullptr);
    SetPreferencesFileOverride({});
}

} // namespace
