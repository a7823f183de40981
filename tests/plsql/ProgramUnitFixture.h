#pragma once

#include "codeassist/CodeAssistance.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/ObjectServices.h"
#include "core/services/ProgramUnitServices.h"
#include "core/settings/SettingsStore.h"
#include "objects/ObjectsRegistration.h"
#include "platform/editor/SyntaxEditor.h"
#include "plsql/ProgramUnitsRegistration.h"
#include "plsql/debug/TDMTestWGeneral.h"
#include "plsql/procwindow/TFrmProcWindow.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/plsql/TextPrinting.h"
#include "tests/support/GuiTest.h"

#include <QMdiArea>
#include <QMdiSubWindow>

// What the program-unit windows told the object browser.
class RecordingBrowser : public NullObjectBrowserServices
{
public:
    explicit RecordingBrowser(QStringList &calls) : m_calls(calls) {}
    bool RefreshObjectState(TObjectTypeWj type, const QString &owner, const QString &name, bool invalid) override
    {
        m_calls.append(QStringLiteral("state %1 %2.%3 %4").arg(GetObjectTypeAsTextUpper(type), owner, name,
                                                               invalid ? QStringLiteral("invalid") : QStringLiteral("valid")));
        return true;
    }

private:
    QStringList &m_calls;
};

// The main window over the Demo database with the program's object operations, code assistance and
// program-unit windows installed; DEMO is logged on.
class ProgramUnitFixture : public DemoMainSession
{
protected:
    void SetUp() override
    {
        DemoMainSession::SetUp();
        registerCodeAssist();
        registerObjectOperations();
        registerProgramUnits();
        ObjectBrowser::install(std::make_unique<RecordingBrowser>(browserCalls));
        main = std::make_unique<TFrmMain>();
        main->show();
        // The compile worker's session shares the Demo database with the tests' statements.
        Preferences().setBoolean(QStringLiteral("CBProcWindowCompileInBackground"), true);
    }

    void TearDown() override
    {
        for (TaskWindow *window : main->taskWindows())
            window->RemoveCloseCheck();
        main.reset();
        FreeDMTestWGeneral();
        ActiveConnectionSettings().ClearSettings();
        ObjectBrowser::install(nullptr);
        ProgramUnits::install(nullptr);
        ObjectOps::install(nullptr);
        Preferences().resetToDefaults();
        DemoMainSession::TearDown();
    }

    // The unit opened as the browser opens it; the window showing it.
    TFrmProcWindow &open(TObjectTypeWj type, const QString &owner, const QString &name, const QString &member = {},
                         int line = -1)
    {
        ObjectOps::get().OpenScriptEditor(type, owner, name, member, {}, false, false, line, false);
        return activeWindow();
    }

    TFrmProcWindow &activeWindow() const
    {
        auto *window = dynamic_cast<TFrmProcWindow *>(main->activeTaskWindow());
        if (!window)
            throw std::runtime_error("no program-unit window is active");
        return *window;
    }

    // F8 as the user presses it; returns when the compile ended.
    void compile(TFrmProcWindow &window)
    {
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window.parentWidget()));
        main->actions().action(QStringLiteral("actExecute"))->trigger();
        ASSERT_TRUE(GuiTest::waitFor([&window] { return window.CanExecute(); }, 20000));
    }

    // The CREATE and ALTER statements the Demo database received since the last call.
    QStringList compiledStatements()
    {
        QStringList statements;
        for (const QString &sql : database->journal().statements()) {
            const QString head = sql.trimmed().left(30).toUpper();
            if (head.startsWith(QLatin1String("CREATE")) || head.startsWith(QLatin1String("ALTER ")))
                statements.append(sql.trimmed().section(u'\n', 0, 0).toUpper());
        }
        database->journal().clear();
        return statements;
    }

    std::unique_ptr<TFrmMain> main;
    QStringList browserCalls;
};
