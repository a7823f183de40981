#include "codeassist/search/TFrmGoToLine.h"
#include "codeassist/search/TFrmSearchAndReplaceText.h"
#include "codeassist/search/TextHistories.h"
#include "core/messages/Messages.h"
#include "platform/editor/SyntaxEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

namespace {

using Sci = QsciScintillaBase;

class SearchWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            return int(mrOk);
        });
        editor.setText(QStringLiteral("select *\n  from employees e\n where e.id in\n   (select id from employees)\n"));
    }
    void TearDown() override
    {
        delete FrmSearchAndReplaceText.data();
        Messages::install({});
    }

    TFrmSearchAndReplaceText &window() { return *FrmSearchAndReplaceText; }
    void selectLines(int fromLine, int fromColumn, int toLine, int toColumn)
    {
        editor.setSelection(fromLine - 1, fromColumn, toLine - 1, toColumn);
    }
    void search(const QString &text)
    {
        window().cbSearchText->setCurrentText(text);
        window().bSearchNextClick();
    }

    SyntaxEditor editor;
    QStringList messages;
};

TEST_F(SearchWindowTest, TheSelectedLinesChooseTheScope)
{
    struct Case
    {
        const char *name;
        int fromLine, toLine;
        bool before, after; // Selection checked before and after
    };
    const Case cases[] = {
        {"lines 1 to 3", 1, 3, false, true},
        {"inside line 1", 1, 1, true, false},
        {"line 1 into line 2 keeps Selection", 1, 2, true, true},
        {"line 1 into line 2 keeps Global", 1, 2, false, false},
    };
    CreateSearchWindow(nullptr, &editor);
    for (const Case &c : cases) {
        (c.before ? window().rbSelection : window().rbGlobal)->setChecked(true);
        selectLines(c.fromLine, 0, c.toLine, 2);
        CreateSearchWindow(nullptr, &editor);
        EXPECT_EQ(window().rbSelection->isChecked(), c.after) << c.name;
    }
}

TEST_F(SearchWindowTest, HistoriesMoveATextToTheTopAndKeepThirty)
{
    QStringList items;
    for (int i = 1; i <= 31; ++i)
        AddToSearchHistory(items, QStringLiteral("t%1").arg(i), TFrmSearchAndReplaceText::HistoryLimit);
    EXPECT_EQ(items.size(), 30);
    EXPECT_EQ(items.front(), QStringLiteral("t31"));
    EXPECT_FALSE(items.contains(QStringLiteral("t1")));
    AddToSearchHistory(items, QStringLiteral("T5"), TFrmSearchAndReplaceText::HistoryLimit);
    EXPECT_EQ(items.front(), QStringLiteral("T5"));
    EXPECT_EQ(items.size(), 30);
    EXPECT_FALSE(items.contains(QStringLiteral("t5")));

    // The window's histories and options outlive it, in "PropStorage.ini".
    CreateSearchWindow(nullptr, &editor);
    search(QStringLiteral("employees"));
    search(QStringLiteral("EMPLOYEES"));
    search(QStringLiteral("select"));
    window().CBCycle->setChecked(true);
    window().TrackBarTransparency->setValue(2);
    ReCreateSearchWindow(nullptr, &editor);
    EXPECT_EQ(window().cbSearchText->count(), 2);
    EXPECT_EQ(window().cbSearchText->itemText(0), QStringLiteral("select"));
    EXPECT_EQ(window().cbSearchText->itemText(1), QStringLiteral("EMPLOYEES"));
    EXPECT_TRUE(window().CBCycle->isChecked());
    EXPECT_EQ(window().TrackBarTransparency->value(), 2);
}

TEST_F(SearchWindowTest, F3ShowsAnEmptyWindowAndRepeatsASearchOnTheEditorItWasPressedIn)
{
    FindNextF3(nullptr, &editor);
    ASSERT_TRUE(FrmSearchAndReplaceText);
    EXPECT_TRUE(window().isVisible());
    window().cbSearchText->setCurrentText(QString());
    window().close();
    FindNextF3(nullptr, &editor);
    EXPECT_TRUE(window().isVisible());

    search(QStringLiteral("employees"));
    const int first = editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    window().close();
    SyntaxEditor other;
    other.setText(QStringLiteral("employees"));
    FindNextF3(nullptr, &editor);
    EXPECT_GT(editor.SendScintilla(Sci::SCI_GETSELECTIONSTART), first);
    FindNextF3(nullptr, &other);
    EXPECT_EQ(other.selectedText(), QStringLiteral("employees"));
    EXPECT_FALSE(window().isVisible());

    window().CBCycle->setChecked(false);
    FindNextF3(nullptr, &other);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Search string 'employees' not found.")});
}

// A modal editor's Ctrl+F makes the window its own, so that its modality leaves the window usable;
// the settings go from the old window to the new one.
TEST_F(SearchWindowTest, AModalEditorOwnsTheWindowItMakesAnew)
{
    CreateSearchWindow(nullptr, &editor);
    search(QStringLiteral("employees"));
    QDialog modal;
    SyntaxEditor own(&modal);
    own.setText(QStringLiteral("x employees"));
    QTimer::singleShot(0, [&] {
        ReCreateSearchWindow(&own, &own);
        EXPECT_EQ(window().parentWidget(), &modal);
        EXPECT_EQ(window().cbSearchText->currentText(), QStringLiteral("employees"));
        window().bSearchNextClick();
        EXPECT_EQ(own.selectedText(), QStringLiteral("employees"));
        modal.reject();
    });
    modal.exec();
}

TEST_F(SearchWindowTest, ReplaceAfterSearchReplacesTheFoundOccurrence)
{
    CreateSearchWindow(nullptr, &editor);
    search(QStringLiteral("employees"));
    search(QStringLiteral("employees")); // the second one
    window().cbReplaceText->setCurrentText(QStringLiteral("staff"));
    window().bReplaceClick();
    EXPECT_EQ(editor.text(), QStringLiteral("select *\n  from employees e\n where e.id in\n   (select id from staff)\n"));
}

TEST_F(SearchWindowTest, ReplaceAllReportsTheCountAndIsUndoneAtOnce)
{
    const QString original = editor.text();
    CreateSearchWindow(nullptr, &editor);
    window().cbSearchText->setCurrentText(QStringLiteral("employees"));
    window().cbReplaceText->setCurrentText(QStringLiteral("staff"));
    window().bReplaceAllClick();
    EXPECT_EQ(editor.text().count(QStringLiteral("staff")), 2);
    EXPECT_TRUE(window().LabelState->isVisibleTo(&window()));
    EXPECT_EQ(window().LabelState->text(), QStringLiteral("2 item(s)\nreplaced"));
    editor.undo();
    EXPECT_EQ(editor.text(), original);

    window().bSearchAllClick();
    EXPECT_EQ(window().LabelState->text(), QStringLiteral("2 item(s)\nfound"));

    editor.SendScintilla(Sci::SCI_SETEMPTYSELECTION, 0L);
    window().rbSelection->setChecked(true);
    window().bReplaceAllClick();
    EXPECT_EQ(window().LabelState->text(), QStringLiteral("there is no selected text"));
    EXPECT_EQ(window().LabelState->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(editor.text(), original);

    window().rbGlobal->setChecked(true);
    window().cbRegularExpression->setChecked(true);
    window().cbSearchText->setCurrentText(QStringLiteral("(employees"));
    window().bReplaceAllClick();
    EXPECT_TRUE(window().LabelState->text().startsWith(QStringLiteral("Invalid regular expression")));
    EXPECT_EQ(editor.text(), original);
}

TEST_F(SearchWindowTest, TransparencyFollowsThePositionAndTheFocus)
{
    struct Case
    {
        int position;
        bool onLosingFocus, active;
        int alpha;
    };
    for (const Case &c : {Case{0, false, false, 255}, Case{1, false, true, 210}, Case{5, false, true, 50},
                          Case{3, true, true, 255}, Case{3, true, false, 130}})
        EXPECT_EQ(TFrmSearchAndReplaceText::AlphaFor(c.position, c.onLosingFocus, c.active), c.alpha) << c.position;
}

TEST_F(SearchWindowTest, CtrlVPutsTheClipboardsFirstLineIntoTheSearchBoxAndLeavesTheClipboardAlone)
{
    CreateSearchWindow(nullptr, &editor);
    QApplication::clipboard()->setText(QStringLiteral("first line\nsecond line"));
    window().CBCycle->setFocus();
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(&window(), &paste);
    EXPECT_EQ(window().cbSearchText->currentText(), QStringLiteral("first line"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("first line\nsecond line"));
}

// Answers the go-to-line dialog once it shows: types each text in turn and presses "Go"; a
// null text cancels.
void answerGoToLine(QStringList texts)
{
    QTimer::singleShot(0, [texts]() mutable {
        auto *dialog = qobject_cast<TFrmGoToLine *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (const QString &text : texts) {
            if (text.isNull()) {
                dialog->CBNewLineNumber->setCurrentText(QStringLiteral("77"));
                dialog->reject();
                return;
            }
            dialog->CBNewLineNumber->setCurrentText(text);
            dialog->btnGoToNewLineNumberClick();
        }
    });
}

class GoToLineTest : public SearchWindowTest
{
protected:
    void SetUp() override
    {
        SearchWindowTest::SetUp();
        LastFindNum.clear();
        ItemsFindNum.clear();
        QStringList lines;
        for (int i = 1; i <= 30; ++i)
            lines.append(QStringLiteral("line %1").arg(i));
        editor.setText(lines.join(u'\n'));
    }
    int caretLine()
    {
        int line = 0, column = 0;
        editor.getCursorPosition(&line, &column);
        return line + 1;
    }
};

TEST_F(GoToLineTest, NumbersAreClampedToTheTextAndNonNumbersAreRefused)
{
    struct Case
    {
        const char *typed;
        int line;
    };
    for (const Case &c : {Case{"7", 7}, Case{"0", 1}, Case{"99999", 30}, Case{"-3", 1}}) {
        editor.setCursorPosition(14, 4);
        answerGoToLine({QString::fromLatin1(c.typed)});
        ShowGoToLineDlg(editor);
        EXPECT_EQ(caretLine(), c.line) << c.typed;
    }
    editor.setCursorPosition(14, 4);
    answerGoToLine({QStringLiteral("2147483648"), QStringLiteral("abc"), QString()});
    ShowGoToLineDlg(editor);
    EXPECT_EQ(caretLine(), 15);
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("Please, enter new line number.")));
    EXPECT_EQ(LastFindNum, QStringLiteral("77")); // a cancelled text is offered again
}

TEST_F(GoToLineTest, TheHistoryKeepsTenNumbersNewestFirstAndKnownOnesInPlace)
{
    for (const char *number : {"15", "20", "15"}) {
        answerGoToLine({QString::fromLatin1(number)});
        ShowGoToLineDlg(editor);
    }
    EXPECT_EQ(ItemsFindNum, (QStringList{QStringLiteral("20"), QStringLiteral("15")}));
    for (int i = 1; i <= 9; ++i) {
        answerGoToLine({QString::number(i)});
        ShowGoToLineDlg(editor);
    }
    EXPECT_EQ(ItemsFindNum.size(), 10);
    EXPECT_EQ(ItemsFindNum.front(), QStringLiteral("9"));
    EXPECT_FALSE(ItemsFindNum.contains(QStringLiteral("15")));
}

TEST_F(GoToLineTest, OnlyCtrlGOrAltGOnAUsableEditorOpenTheDialog)
{
    editor.show();
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    for (const Case &c : {Case{Qt::ControlModifier | Qt::ShiftModifier, false}, Case{Qt::NoModifier, false},
                          Case{Qt::ControlModifier | Qt::AltModifier, false}, Case{Qt::ControlModifier, true},
                          Case{Qt::AltModifier, true}}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_G, c.modifiers);
        key.ignore();
        if (c.opens)
            answerGoToLine({QStringLiteral("3")});
        EXPECT_EQ(ShowGoToLineDialog(key, &editor), c.opens) << int(c.modifiers);
        EXPECT_EQ(key.isAccepted(), c.opens);
    }
    editor.hide();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(ShowGoToLineDialog(key, &editor));
    EXPECT_FALSE(ShowGoToLineDialog(key, nullptr));
}

} // namespace

namespace {

// The window's layout must fit the compact height, or the window stays taller than the button says.
TEST_F(SearchWindowTest, ExtendedSettingsSwitchBetweenTheTwoHeights)
{
    CreateSearchWindow(nullptr, &editor);
    window().show();
    for (const auto &[extended, height] : {std::pair{true, TFrmSearchAndReplaceText::ExtendedHeight},
                                          std::pair{false, TFrmSearchAndReplaceText::CompactHeight}}) {
        window().SBExtend->click();
        QApplication::processEvents();
        EXPECT_EQ(window().SBExtend->isChecked(), extended);
        EXPECT_EQ(window().height(), height) << (extended ? "down" : "up");
    }
}

} // namespace
