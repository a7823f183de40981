#pragma once

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/ScriptedResponses.h"
#include "plsql/debug/DebugClock.h"
#include "plsql/testwindow/TFrmTestWindow.h"
#include "shell/datamodules/SessionRoutines.h"
#include "tests/plsql/ProgramUnitFixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTest>

// A test window on Demo whose debugger waits on a manual clock, driven by the user's keys.
class TestWindowDebugFixture : public ProgramUnitFixture
{
protected:
    TFrmTestWindow &newDebugWindow(const QString &script)
    {
        main->actions().action(QStringLiteral("NewTestWindowAction"))->trigger();
        auto *window = dynamic_cast<TFrmTestWindow *>(main->activeTaskWindow());
        if (!window)
            throw std::runtime_error("no test window is active");
        window->setDebugClock(clock);
        window->SMSQLWinEditor().setText(script);
        return *window;
    }

    // A test window whose block updates EMPLOYEES, firing a trigger compiled for debugging.
    TFrmTestWindow &newDebugWindowFiringATrigger()
    {
        ExecuteSQLCommandDM(QStringLiteral("create or replace trigger emp_salary_note\n  before update of salary on employees\n"
                                           "  for each row\nbegin\n  :new.salary := :new.salary + 0;\nend;"));
        ExecuteSQLCommandDM(QStringLiteral("alter trigger emp_salary_note compile debug"));
        return newDebugWindow(QStringLiteral("begin\n  update employees set salary = salary + 1 where employee_id = 100;\nend;"));
    }

    // A key on the window's current editor, then the event loop (the clock moving with real time)
    // until the debugger has no call under way.
    void press(TFrmTestWindow &window, QKeySequence key)
    {
        QsciScintilla *editor = window.GetActiveSynMemo();
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        editor->setFocus();
        QTest::keyClick(editor, key[0].key(), key[0].keyboardModifiers());
        settle(window);
    }

    void settle(TFrmTestWindow &window)
    {
        DebugController &debug = window.debugController();
        QElapsedTimer real;
        real.start();
        const bool settled = GuiTest::waitFor(
            [&] {
                const auto state = debug.state();
                if ((state == DebugController::State::Stopped && !debug.isDebuggerBusy())
                    || (state == DebugController::State::Idle && !debug.hasRunningCalls()))
                    return true;
                if (clock.pending() > 0 && real.elapsed() >= 100) {
                    clock.advance(100);
                    real.restart();
                }
                return false;
            },
            30000);
        ASSERT_TRUE(settled) << messages.join(u'\n').toStdString();
    }

    // The target's release (DBMS_DEBUG.DEBUG_OFF) does not come back: Break leaves the target
    // session to its call at the release's deadline.
    void holdTheTargetsRelease()
    {
        ScriptedResponse stuck;
        stuck.pattern = QRegularExpression(QStringLiteral("dbms_debug\\.debug_off"), QRegularExpression::CaseInsensitiveOption);
        stuck.delayMs = 600000;
        stuck.times = 1;
        database->responses().add(stuck);
    }

    // The event loop, the clock moving at about five times real time, until the debug run has ended
    // (a call left behind goes on).
    bool untilIdle(TFrmTestWindow &window)
    {
        QElapsedTimer real;
        real.start();
        return GuiTest::waitFor(
            [&] {
                if (real.elapsed() >= 20) {
                    clock.advance(100);
                    real.restart();
                }
                return window.debugController().state() == DebugController::State::Idle;
            },
            30000);
    }

    // A left click in the symbol margin of the editor's 0-based line.
    static void clickGutter(SyntaxEditor &editor, int line)
    {
        const long position = editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, long(line));
        const int y = int(editor.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position))
            + int(editor.SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, long(line))) / 2;
        const int x = editor.marginWidth(0) + editor.marginWidth(SyntaxEditor::kSymbolMargin) / 2;
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(x, y));
    }

    ManualDebugClock clock;
};

