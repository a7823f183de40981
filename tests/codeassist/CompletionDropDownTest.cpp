#include "codeassist/completion/CompletionDropDownController.h"
#include "codeassist/completion/PanelDropDownList.h"
#include "codeassist/completion/PopupData.h"
#include "codeassist/reads/BackgroundReads.h"
#include "codeassist/search/TFrmSearchAndReplaceText.h"
#include "platform/editor/SyntaxEditor.h"
#include "tests/codeassist/DemoCodeAssistFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// A window with one PL/SQL editor and its drop-down, on Demo.
class CompletionDropDownTest : public DemoCodeAssistFixture
{
protected:
    void SetUp() override
    {
        DemoCodeAssistFixture::SetUp();
        loadUserObjects();
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        editor = new SyntaxEditor(window.get());
        editor->setSyntaxLanguage(SyntaxLanguage::Plsql, dm->SyntAnalyzerPLSQL);
        editor->setGeometry(0, 0, 900, 700);
        dropDown = std::make_unique<CompletionDropDownController>(*window);
        dropDown->setDelay(30);
        window->show();
        QApplication::setActiveWindow(window.get());
        editor->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        dropDown.reset();
        window.reset();
        DemoCodeAssistFixture::TearDown();
    }

    // Puts the text in with the caret at "<|>".
    void setText(const QString &marked)
    {
        QString text = marked;
        const int caret = int(text.indexOf(QLatin1String("<|>")));
        editor->setText(text.remove(caret, 3));
        editor->setCaretOffset(caret);
    }

    // The key as the window sees it before the editor: the drop-down first, then the editor when
    // the drop-down did not consume it.
    void press(int key, Qt::KeyboardModifiers modifiers = {}, const QString &text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        event.ignore();
        dropDown->FormKeyDown(event);
        if (!event.isAccepted() && !text.isEmpty())
            editor->insert(text), editor->setCaretOffset(editor->caretOffset() + int(text.size()));
    }

    QStringList shownNames() const
    {
        QStringList names;
        const MemTable &rows = dropDown->popupData();
        for (int row = 0; row < rows.recordCount(); ++row)
            names.append(rows.valueAt(row, pfName).toString());
        return names;
    }

    bool shown() const { return dropDown->panel().isVisible(); }
    // The dictionary's rows come from a worker.
    bool shownSoon() const
    {
        return QTest::qWaitFor([this] { return shown(); }, 5000);
    }
    void settle() const
    {
        EXPECT_TRUE(QTest::qWaitFor([this] {
            const BackgroundReads *reads = dropDown->dictionaryReads();
            return !reads || !reads->busy();
        }, 5000));
    }

    std::unique_ptr<QWidget> window;
    SyntaxEditor *editor = nullptr;
    std::unique_ptr<CompletionDropDownController> dropDown;
};

TEST_F(CompletionDropDownTest, TypedDotOpensTheListAfterTheDelayWhenTheCaretStayed)
{
    setText(QStringLiteral("select e<|> from employees e"));
    press(Qt::Key_Period, {}, QStringLiteral("."));
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown(); }, 2000));
    EXPECT_EQ(shownNames().first(), QStringLiteral("commission_pct"));
    EXPECT_EQ(shownNames().last(), QStringLiteral("rowid"));
    EXPECT_EQ(dropDown->panel().height(), 400); // 12 rows

    press(Qt::Key_Escape);
    EXPECT_FALSE(shown());
    setText(QStringLiteral("select e<|> from employees e"));
    press(Qt::Key_Period, {}, QStringLiteral("."));
    editor->insert(QStringLiteral("x")); // typed on within the delay
    editor->setCaretOffset(editor->caretOffset() + 1);
    QTest::qWait(150);
    EXPECT_FALSE(shown());

    setText(QStringLiteral("select 'e<|>' from dual -- e."));
    press(Qt::Key_Period, {}, QStringLiteral("."));
    EXPECT_FALSE(dropDown->timer().isActive());
}

// Ctrl+F opens the search window for the editor, F3 searches again, also with the list shown,
// and Esc closes the search window before anything else.
TEST_F(CompletionDropDownTest, SearchKeysReachTheSearchWindow)
{
    setText(QStringLiteral("select e.<|> from employees e, employees f"));
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(FrmSearchAndReplaceText);
    EXPECT_TRUE(FrmSearchAndReplaceText->isVisible());
    EXPECT_EQ(FrmSearchAndReplaceText->target(), editor);
    FrmSearchAndReplaceText->cbSearchText->setCurrentText(QStringLiteral("employees"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(FrmSearchAndReplaceText->isVisible());
    // The list comes back through the event loop: let the closed window hand the activation back first.
    QTest::qWait(50);
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    dropDown->GetAutoCompleteList();
    ASSERT_TRUE(shownSoon());
    press(Qt::Key_F3);
    EXPECT_FALSE(shown());
    EXPECT_EQ(editor->selectedText(), QStringLiteral("employees"));
    press(Qt::Key_F3);
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 28L); // the second one
    delete FrmSearchAndReplaceText.data();
}

TEST_F(CompletionDropDownTest, ChosenNameReplacesTheLastPartOfTheWord)
{
    setText(QStringLiteral("select j.job_t<|>xx from jobs j"));
    press(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(shownSoon());
    EXPECT_EQ(dropDown->panel().height(), 210);
    EXPECT_EQ(dropDown->panel().rowCount(), 1); // the prefix "job_t"
    dropDown->DBGridDropDownListDblClick();
    EXPECT_EQ(editor->text(), QStringLiteral("select j.job_title from jobs j"));
    EXPECT_EQ(editor->caretOffset(), 18);
    EXPECT_FALSE(shown());
}

// The Down that enters the list only enters it: Enter then takes the highlighted row, so Down, Enter
// takes the first name and Down, Down, Enter the second.
TEST_F(CompletionDropDownTest, TheKeyThatEntersTheListOnlyFocusesIt)
{
    const struct
    {
        int stepsInList;
        QString expected;
    } cases[] = {{0, QStringLiteral("select j.job_id from jobs j")},
                 {1, QStringLiteral("select j.job_title from jobs j")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stepsInList);
        setText(QStringLiteral("select j.job<|> from jobs j"));
        press(Qt::Key_Space, Qt::ControlModifier);
        ASSERT_TRUE(shownSoon());
        settle();
        QTableView &list = dropDown->panel().DBGridDropDownList();
        ASSERT_EQ(list.currentIndex().row(), 0);
        press(Qt::Key_Down);
        EXPECT_TRUE(list.hasFocus());
        EXPECT_EQ(list.currentIndex().row(), 0);
        for (int step = 0; step < c.stepsInList; ++step)
            QTest::keyClick(&list, Qt::Key_Down);
        QTest::keyClick(&list, Qt::Key_Return);
        EXPECT_EQ(editor->text(), c.expected);
        EXPECT_FALSE(shown());
        editor->setFocus();
    }
}

TEST_F(CompletionDropDownTest, TemplateGoesInWithTheCaretBelowFrom)
{
    setText(QStringLiteral("sel<|>"));
    press(Qt::Key_F6);
    ASSERT_TRUE(shownSoon());
    const int row = int(shownNames().indexOf(QStringLiteral("select * from ...")));
    ASSERT_GE(row, 0);
    QTableView &grid = dropDown->panel().DBGridDropDownList();
    grid.setCurrentIndex(grid.model()->index(row, pfName));
    dropDown->DBGridDropDownListDblClick();
    EXPECT_EQ(editor->text(), QStringLiteral("select\n  *\nfrom\n  \n"));
    int line = 0;
    int index = 0;
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(index, 2);
}

TEST_F(CompletionDropDownTest, ContextSearchFindsThePrefixAnywhereInTheName)
{
    setText(QStringLiteral("select e.name<|> from employees e"));
    press(Qt::Key_Space, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(shown()); // no column begins with "name"
    dropDown->panel().btnContextSearch().setChecked(true);
    EXPECT_EQ(dropDown->panel().btnContextSearch().toolTip(), QStringLiteral("Search in the context - ON"));
    press(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(shownSoon());
    EXPECT_EQ(dropDown->panel().rowCount(), 2); // first_name, last_name
}

// A statement of another thread holds the main session: the request returns at once, and the
// list opens when the worker has read the columns after it.
TEST_F(CompletionDropDownTest, BusyMainSessionNeverHoldsTheEditor)
{
    holdMainSession();
    QElapsedTimer clock;
    clock.start();
    setText(QStringLiteral("select e<|> from employees e"));
    press(Qt::Key_Period, {}, QStringLiteral("."));
    QTest::qWait(150);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(shown()); // the columns need the dictionary
    ASSERT_TRUE(dropDown->dictionaryReads());
    EXPECT_TRUE(dropDown->dictionaryReads()->busy());
    releaseMainSession();
    ASSERT_TRUE(shownSoon());
    EXPECT_EQ(shownNames().first(), QStringLiteral("commission_pct"));

    // Typed on before the answer: the list opens on the narrowed word; moved away: it stays shut.
    press(Qt::Key_Escape);
    holdMainSession();
    setText(QStringLiteral("select d.<|> from departments d"));
    press(Qt::Key_F6);
    editor->insert(QStringLiteral("man"));
    editor->setCaretOffset(editor->caretOffset() + 3);
    releaseMainSession();
    ASSERT_TRUE(shownSoon());
    EXPECT_EQ(dropDown->panel().rowCount(), 1); // manager_id

    press(Qt::Key_Escape);
    holdMainSession();
    setText(QStringLiteral("select l.<|> from locations l"));
    press(Qt::Key_F6);
    editor->setCaretOffset(0);
    releaseMainSession();
    settle();
    EXPECT_FALSE(shown());
}

} // namespace
