/*
 * Drives the editor plug-ins the way a user would: key clicks go to QsciScintilla widgets, and the
 * tests read back the text, the undo result, the call tip or the key bindings. Only the list
 * matching and the name parsing are also checked on plain strings, without an editor. Auto replace
 * and the parameter hint are attached to an editor and react to typing, while the macro recorder
 * and the key mapping are handed the editor with the call. Tests with several inputs loop over a
 * local table of cases, and the plug-in objects are locals of the test, so they are gone before
 * the fixture's editor.
 */
#include "platform/editor/AutoReplaceList.h"
#include "platform/editor/EditorAutoReplace.h"
#include "platform/editor/EditorKeyMapping.h"
#include "platform/editor/EditorMacroRecorder.h"
#include "platform/editor/EditorParameterHint.h"
#include "platform/editor/Scintilla.h"
#include "tests/support/GuiTest.h"


#include <QTest>
#include <gtest/gtest.h>

namespace {

// Goes through the widget's key handling, which setText() would bypass; the plug-ins that react to
// typing depend on that.
void type(QsciScintilla &editor, const QString &text)
{
    QTest::keyClicks(&editor, text);
}

TEST(AutoReplaceListTest, MatchesValuesEndingTheText)
{
    AutoReplaceList list;
    // An entry is the value, "=", then the replacement. The star in "s*f" is an ordinary
    // character, and of the two "sf" entries the first one counts, which the "sf" case below
    // checks.
    list.setItems({QStringLiteral("s*f=select * from"), QStringLiteral("no separator"), QStringLiteral("=empty"),
                   QStringLiteral("f=first"), QStringLiteral("sf=second"), QStringLiteral("sf=ignored duplicate")});
    struct Case
    {
        const char *text;
        const char *replacement; // null: no match
        // Characters at the end of the text that the value covers: 3 for "  x := S*F", however
        // much stands before it.
        int length;
    };
    const Case cases[] = {
        {"s*f", "select * from", 3},
        {"  x := S*F", "SELECT * FROM", 3}, // typed in capitals
        {"Sf", "Second", 2},               // capital first letter
        {"sf", "second", 2},               // the longer value wins over "f"
        {"(f", "first", 1},                // after punctuation
        {"xf", nullptr, 0},                // inside a word
        {"x_f", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto match = list.match(QString::fromLatin1(c.text));
        // Once this holds, a match implies a replacement that is not null, so the comparison below
        // can convert it.
        ASSERT_EQ(match.has_value(), c.replacement != nullptr);
        if (match) {
            EXPECT_EQ(match->replacement, QString::fromLatin1(c.replacement));
            EXPECT_EQ(match->length, c.length);
        }
    }

    // The two settings are independent. With only this one off, "S*F" still finds "s*f", but the
    // replacement comes out as written instead of in capitals. The next step turns off ignoring
    // case, and then there is no match at all.
    list.setMaintainCase(false);
    EXPECT_EQ(list.match(u"S*F")->replacement, QStringLiteral("select * from"));
    list.setIgnoreCase(false);
    EXPECT_FALSE(list.match(u"S*F"));
}

class EditorPlugInTest : public ::testing::Test
{
protected:
    QsciScintilla editor;
};

TEST_F(EditorPlugInTest, AutoReplaceReplacesWhenTheValueIsEnded)
{
    EditorAutoReplace autoReplace;
    autoReplace.list().setItems({QStringLiteral("s*f=select * from"), QStringLiteral("ä=äöü")});
    autoReplace.attach(editor);

    // The space ends the value "s*f" and triggers the replacement; "dual" is no value, so the
    // semicolon after it changes nothing.
    type(editor, QStringLiteral("s*f dual;"));
    EXPECT_EQ(editor.text(), QStringLiteral("select * from dual;"));

    // Non-ASCII text before the value and in the replacement keeps positions right.
    editor.setText(QStringLiteral("ü ä"));
    // Column 3 is the end of "ü ä", counted in characters. Only the typed space then ends the
    // value "ä", which was put there by setText().
    editor.setCursorPosition(0, 3);
    type(editor, QStringLiteral(" x"));
    EXPECT_EQ(editor.text(), QStringLiteral("ü äöü x"));

    autoReplace.setEnabled(false);
    editor.clear();
    type(editor, QStringLiteral("s*f "));
    EXPECT_EQ(editor.text(), QStringLiteral("s*f "));

    // Enabled again before detaching, so that the unchanged text below is due to detach() and not
    // to the switch.
    autoReplace.setEnabled(true);
    autoReplace.detach(editor);
    editor.clear();
    type(editor, QStringLiteral("s*f "));
    EXPECT_EQ(editor.text(), QStringLiteral("s*f "));
}

TEST_F(EditorPlugInTest, MacroRecordedInOneEditorPlaysInAnother)
{
    EditorMacroRecorder recorder;
    recorder.play(editor); // nothing recorded: nothing happens
    EXPECT_TRUE(editor.text().isEmpty());

    recorder.startRecording(editor);
    EXPECT_TRUE(recorder.isRecording());
    type(editor, QStringLiteral("ab"));
    QTest::keyClick(&editor, Qt::Key_Return);
    recorder.stopRecording();
    EXPECT_FALSE(recorder.isRecording());
    ASSERT_TRUE(recorder.hasMacro());

    // Typing after the recording is not part of it.
    type(editor, QStringLiteral("zz"));

    QsciScintilla other;
    // Three plays of "ab" and Return give three lines. The line ends are those of the playing
    // editor, hence the expected text follows its EOL mode.
    recorder.play(other, 3);
    EXPECT_EQ(other.text(), QStringLiteral("ab\nab\nab\n").replace(u'\n', other.eolMode() == QsciScintilla::EolWindows ? QStringLiteral("\r\n") : QStringLiteral("\n")));
    // The runs are one undo step.
    other.undo();
    EXPECT_TRUE(other.text().isEmpty());

    // A new recording drops the macro, even when it records nothing.
    recorder.startRecording(other);
    recorder.stopRecording();
    EXPECT_FALSE(recorder.hasMacro());
}

// Records the keys in the editor with the caret at the start of line `line` (0-based).
void record(EditorMacroRecorder &recorder, QsciScintilla &editor, int line, const QList<int> &keys)
{
    // The caret is placed before recording starts, so the move is not part of the macro. The keys
    // below act on the editor as they are recorded: when this function returns, the text has
    // already been changed once.
    editor.setCursorPosition(line, 0);
    recorder.startRecording(editor);
    for (const int key : keys)
        QTest::keyClick(&editor, Qt::Key(key));
    recorder.stopRecording();
}

// The number of plays is not given to playToEnd(), which has to find the end itself. The cases
// cover its three ways out: the caret can go no further, the line count is used up, or the first
// play leaves the caret where it was.
TEST_F(EditorPlugInTest, RunToTheEndStopsWhereTheCaretStopsMovingOrAtTheLineCount)
{
    const QString tenLines = QStringLiteral("l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10");
    struct Case
    {
        const char *name;
        QList<int> keys;
        int plays;
        // Left empty where only the number of plays matters; the text is then not compared.
        QString text;
    };
    // In the first case Home is needed because Down keeps the column: after "--" the caret lands
    // in column 2 of the next line. In the last case Left takes back the step made by typing the
    // x.
    const Case cases[] = {
        // Recorded on line 1, which it comments; the run comments 2 to 10 and stops on the last.
        {"comment and step down", {Qt::Key_Home, Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Down}, 9,
         QStringLiteral("--l1\n--l2\n--l3\n--l4\n--l5\n--l6\n--l7\n--l8\n--l9\n--l10")},
        // Adds a line and steps onto it each time: ends after as many plays as there were lines.
        {"add a line", {Qt::Key_End, Qt::Key_Return}, 11, {}},
        // Does not move the caret: played once.
        {"stay", {Qt::Key_X, Qt::Key_Left}, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QsciScintilla target;
        target.setEolMode(QsciScintilla::EolUnix);
        target.setText(tenLines);
        EditorMacroRecorder recorder;
        record(recorder, target, 0, c.keys);
        // Taken after recording, which has already changed the text, because the undo at the end
        // must take back the run and nothing before it.
        const QString textBefore = target.text();
        const int linesBefore = target.lines();
        QList<int> reported;
        const int plays = recorder.playToEnd(target, [&reported](int counter, int) { reported.append(counter); });
        EXPECT_EQ(plays, c.plays);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(target.text(), c.text);
        }
        // Expects a single report with the counter 10 from the runs of 9 and of 11 plays, and none
        // from the single play.
        EXPECT_EQ(reported, plays >= 9 ? QList<int>{10} : QList<int>{});
        // Recording has already turned the 10 lines into 11, so the limit is 11 plays, and these
        // add 11 more lines, 22 in the end.
        if (c.plays == 11) {
            EXPECT_EQ(target.lines(), linesBefore + 11);
        }
        target.undo(); // the run is one undo step
        EXPECT_EQ(target.text(), textBefore);
    }
}

TEST_F(EditorPlugInTest, RunningTimesReportsEveryTenthPlay)
{
    EditorMacroRecorder recorder;
    record(recorder, editor, 0, {Qt::Key_A});
    QList<std::pair<int, int>> reported;
    recorder.play(editor, 25, [&reported](int counter, int total) { reported.append({counter, total}); });
    // One "a" from the recording itself and 25 from the plays.
    EXPECT_EQ(editor.text().size(), 26);
    EXPECT_EQ(reported, (QList<std::pair<int, int>>{{10, 25}, {20, 25}}));
}

TEST_F(EditorPlugInTest, MacroRecordingEndsWithItsEditor)
{
    EditorMacroRecorder recorder;
    {
        QsciScintilla shortLived;
        recorder.startRecording(shortLived);
    }
    // The editor was destroyed at the end of the block while recording was still on. The recorder
    // must have noticed, and the stop that follows must cope with having no editor.
    EXPECT_FALSE(recorder.isRecording());
    recorder.stopRecording();
}

TEST_F(EditorPlugInTest, ParameterHintAsksForTheNameBeforeTheParenthesis)
{
    struct Case
    {
        const char *text;
        const char *name;
    };
    // Blanks between the name and the parenthesis are skipped, dots belong to the name, and a
    // quoted part keeps its blank. With no name before the parenthesis, or no parenthesis at the
    // end, the result is empty.
    const Case cases[] = {
        {"x := nvl(", "nvl"},       {"sys.dbms_output.put_line (", "sys.dbms_output.put_line"},
        {"\"My Pkg\".run(", "\"My Pkg\".run"}, {"(", ""}, {"nvl", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EditorParameterHint::nameBeforeParenthesis(QString::fromLatin1(c.text)), QString::fromLatin1(c.name)) << c.text;

    EditorParameterHint hint;
    QStringList asked;
    // Stands in for the real lookup: it notes the names asked for and knows only "nvl". An empty
    // list means that there is nothing to show.
    hint.setLookup([&asked](QsciScintilla &, const QString &name, int) {
        asked << name;
        return name == QLatin1String("nvl") ? QStringList{QStringLiteral("expr1, expr2")} : QStringList{};
    });
    hint.setDelay(0);
    hint.attach(editor);
    type(editor, QStringLiteral("select nvl("));
    // Even with a delay of 0 the test waits for the lookup instead of expecting it to have run
    // during the last key click.
    ASSERT_TRUE(GuiTest::waitFor([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked, QStringList{QStringLiteral("nvl")});
    EXPECT_TRUE(editor.SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE));

    // Asked on demand inside the arguments, nested parentheses skipped.
    editor.setText(QStringLiteral("x := nvl(upper(a), "));
    editor.setCursorPosition(0, editor.text().size());
    // The parenthesis of "upper" is closed before the caret, so the call around the caret is
    // "nvl", and that is the name looked up.
    EXPECT_TRUE(hint.showHint(editor));
    EXPECT_EQ(asked.last(), QStringLiteral("nvl"));
    editor.setText(QStringLiteral("x := foo(1"));
    // Column 10 is the end of the text, inside the arguments of "foo". The lookup returns nothing
    // for that name, so showHint() reports that no hint was shown.
    editor.setCursorPosition(0, 10);
    EXPECT_FALSE(hint.showHint(editor));
}

// The hint window the editor shows, when one is shown.
const QWidget *hintWindow(const QsciScintilla &editor)
{
    // The call tip is a window of its own but still a child of the editor, so it is found among
    // the direct children by its window flag. Hidden ones are passed over.
    for (const QWidget *window : editor.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (window->isWindow() && window->isVisible())
            return window;
    return nullptr;
}

TEST_F(EditorPlugInTest, ParameterHintShowsInItsFontColoursAndShadow)
{
    constexpr unsigned long style = QsciScintillaBase::STYLE_CALLTIP;
    const auto styleValue = [this](unsigned int message) { return editor.SendScintilla(message, style); };
    EditorParameterHint hint;
    hint.setLookup([](QsciScintilla &, const QString &, int) { return QStringList{QStringLiteral("a, b")}; });
    QFont font(QStringLiteral("Courier New"), 12);
    font.setItalic(true);
    hint.setFont(font);
    hint.setTextColor(QColor(0x11, 0x22, 0x33));
    hint.setBackground(QColor(0xD7, 0xFF, 0xFF));
    editor.show();
    editor.setText(QStringLiteral("x := nvl("));
    editor.setCursorPosition(0, 9);

    ASSERT_TRUE(hint.showHint(editor));
    EXPECT_EQ(styleValue(QsciScintillaBase::SCI_STYLEGETSIZE), 12);
    EXPECT_EQ(styleValue(QsciScintillaBase::SCI_STYLEGETITALIC), 1);
    EXPECT_EQ(styleValue(QsciScintillaBase::SCI_STYLEGETBOLD), 0);
    EXPECT_EQ(styleValue(QsciScintillaBase::SCI_STYLEGETFORE), 0x332211); // Scintilla colours are BGR
    // Red 0xD7 moves to the lowest byte, so 0xD7FFFF is read back as 0xFFFFD7.
    EXPECT_EQ(styleValue(QsciScintillaBase::SCI_STYLEGETBACK), 0xFFFFD7);
    ASSERT_NE(hintWindow(editor), nullptr);
    EXPECT_TRUE(hintWindow(editor)->windowFlags().testFlag(Qt::NoDropShadowWindowHint));

    // The shadow is a flag of the hint window, so the hint is shown again and its window looked up
    // anew rather than kept from before.
    hint.setShadow(true);
    ASSERT_TRUE(hint.showHint(editor));
    ASSERT_NE(hintWindow(editor), nullptr);
    EXPECT_FALSE(hintWindow(editor)->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
}

TEST_F(EditorPlugInTest, KeyMappingFreesTheKeysOfTheProgramsCommands)
{
    const auto boundCommand = [this](QKeyCombination key) {
        return editor.standardCommands()->boundTo(key.toCombined());
    };
    const QKeyCombination ctrlU = Qt::CTRL | Qt::Key_U;
    // A precondition: were Ctrl+U not bound at the start, finding it free after apply() would
    // prove nothing.
    ASSERT_NE(boundCommand(ctrlU), nullptr); // lower-casing by default

    EditorKeyMapping mapping;
    mapping.setReservedKeys({QKeySequence(ctrlU)});
    mapping.apply(editor);
    EXPECT_EQ(boundCommand(ctrlU), nullptr);
    // Only the reserved key is freed; undo keeps Ctrl+Z.
    EXPECT_NE(boundCommand(Qt::CTRL | Qt::Key_Z), nullptr);

    // Keys freed earlier come back when they are no longer reserved.
    mapping.setReservedKeys({});
    mapping.apply(editor);
    EXPECT_NE(boundCommand(ctrlU), nullptr);
}

} // namespace
