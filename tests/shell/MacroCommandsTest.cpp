#include "core/messages/Messages.h"
#include "platform/editor/EditorMacroRecorder.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/mainwindow/MacroCommands.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmPlayMacroMany.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The macro commands of a window holding one editor of ten lines, as the active editor.
class MacroCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = new SyntaxEditor(&window);
        editor->setEolMode(QsciScintilla::EolUnix);
        editor->setText(QStringLiteral("l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10"));
        commands = new MacroCommands(actions, [this] { return &recorder; }, [this] { return activeEditor; }, window);
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            return int(mrOk);
        });
    }

    void TearDown() override { Messages::install(nullptr); }

    QAction *action(const char *name) const { return actions.action(QString::fromLatin1(name)); }

    // Presses the record button (it toggles first, then runs its command).
    void clickRecord() const { action("MacroRecordAction")->trigger(); }

    // Records Home, "--", Down on the first line.
    void recordCommentAndDown()
    {
        editor->setCursorPosition(0, 0);
        clickRecord();
        for (const int key : {Qt::Key_Home, Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Down})
            QTest::keyClick(editor, Qt::Key(key));
        clickRecord();
    }

    QWidget window;
    SyntaxEditor *editor = nullptr;
    QsciScintilla *activeEditor = nullptr;
    MainActions actions;
    EditorMacroRecorder recorder;
    MacroCommands *commands = nullptr;
    QStringList messages;
};

TEST_F(MacroCommandsTest, RecordingTogglesItsHintAndEnablesPlayingWhenItStops)
{
    EXPECT_FALSE(action("MacroPlayAction")->isEnabled());
    EXPECT_FALSE(action("MacroPlayManyAction")->isEnabled());

    clickRecord(); // no editor: nothing starts and the button stays up
    EXPECT_FALSE(action("MacroRecordAction")->isChecked());
    EXPECT_FALSE(recorder.isRecording());

    activeEditor = editor;
    clickRecord();
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(action("MacroRecordAction")->toolTip(), QStringLiteral("Stop recording"));
    EXPECT_FALSE(action("MacroPlayAction")->isEnabled());
    const QImage recording = action("MacroRecordAction")->icon().pixmap(16).toImage();
    commands->TimerRecTimer();
    EXPECT_NE(action("MacroRecordAction")->icon().pixmap(16).toImage(), recording); // the blink
    commands->TimerRecTimer();
    EXPECT_EQ(action("MacroRecordAction")->icon().pixmap(16).toImage(), recording);

    QTest::keyClick(editor, Qt::Key_X);
    clickRecord();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(action("MacroRecordAction")->toolTip(), QStringLiteral("Start recording"));
    EXPECT_TRUE(action("MacroPlayAction")->isEnabled());
    EXPECT_TRUE(action("MacroPlayManyAction")->isEnabled());

    action("MacroPlayAction")->trigger();
    EXPECT_TRUE(editor->text().startsWith(QStringLiteral("xxl1")));
}

TEST_F(MacroCommandsTest, RunUntilTheEndCommentsEveryLineBelowAsOneUndoStep)
{
    activeEditor = editor;
    recordCommentAndDown();
    ASSERT_TRUE(editor->text().startsWith(QStringLiteral("--l1\nl2")));

    action("MacroPlayManyAction")->trigger();
    TFrmPlayMacroMany *form = commands->playManyWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->RBTimes->isChecked());
    EXPECT_EQ(form->ETimes->text(), QStringLiteral("1"));
    form->RBEndFile->setChecked(true);
    form->bRun->click();
    EXPECT_EQ(editor->text(), QStringLiteral("--l1\n--l2\n--l3\n--l4\n--l5\n--l6\n--l7\n--l8\n--l9\n--l10"));
    EXPECT_TRUE(form->LUpdateState->isHidden());
    editor->undo();
    EXPECT_EQ(editor->text(), QStringLiteral("--l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10"));
}

TEST_F(MacroCommandsTest, ATimesValueThatIsNoNumberPlaysNothing)
{
    activeEditor = editor;
    recordCommentAndDown();
    const QString recorded = editor->text();
    action("MacroPlayManyAction")->trigger();
    TFrmPlayMacroMany *form = commands->playManyWindow();
    for (const QString &times : {QString(), QStringLiteral("99999999999")}) {
        form->ETimes->setText(times);
        form->bRun->click();
        EXPECT_EQ(editor->text(), recorded);
    }
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("Incorrect Times value")));

    form->ETimes->setText(QStringLiteral("3"));
    form->bRun->click();
    EXPECT_TRUE(editor->text().startsWith(QStringLiteral("--l1\n--l2\n--l3\n--l4\nl5")));
}

} // namespace
