#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/services/CmdWindowServices.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectServices.h"
#include "shell/app/AppGlobals.h"
#include "shell/app/ProgramVersion.h"
#include "shell/app/StartupSequence.h"
#include "shell/mainwindow/MainActions.h"
#include "shell/mainwindow/TFrmMain.h"
#include "tests/support/GuiTest.h"
#include "tests/shell/ExitProgram.h"

#include <QRegularExpression>
#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

class RecordingObjectServices : public NullObjectServices
{
public:
    explicit RecordingObjectServices(QStringList &log) : m_log(log) {}

    bool GlobOpenObjectEditor(TObjectTypeWj, const QString &owner, const QString &name, const QString &,
                              const QString &, bool readOnly) override
    {
        m_log << QStringLiteral("open %1.%2 %3").arg(owner, name, readOnly ? u"ro" : u"rw");
        return true;
    }
    bool QueryObject(TObjectTypeWj, const QString &owner, const QString &name, bool, const QString &,
                     const QString &) override
    {
        m_log << QStringLiteral("query %1.%2").arg(owner, name);
        return true;
    }
    void OpenScriptEditor(TObjectTypeWj, const QString &, const QString &, const QString &, const QString &, bool, bool,
                          int, bool) override
    {
    }
    void ShowMergeWindow2(const QString &, const QString &, const QString &, const QString &, const QString &) override {}

private:
    QStringList &m_log;
};

class SplittingResolver : public CodeAssistServices
{
public:
    ResolvedObject GetObjectTypeFromInputWord(const QString &word, const QString &sql, int position, bool trimRight,
                                              QsciScintilla *editor) override
    {
        EXPECT_EQ(word, sql);
        EXPECT_EQ(position, 1);
        EXPECT_FALSE(trimRight);
        EXPECT_EQ(editor, nullptr);
        const QStringList parts = word.split(u'.');
        return {wjUnknown, parts.value(0), parts.value(1), {}, {}};
    }
};

class RecordingCmdWindows : public NullCmdWindowServices
{
public:
    explicit RecordingCmdWindows(QStringList &log) : m_log(log) {}
    void NewCmdWindowWithFileAndExecute(const QString &fileName) override { m_log << QStringLiteral("cmd ") + fileName; }

private:
    QStringList &m_log;
};

class Startup : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ObjectOps::install(nullptr);
        CmdWindows::install(nullptr);
        CodeAssist::install(nullptr);
    }

    QStringList log;
};

TEST_F(Startup, ShowsTheMainWindowRunsTheDeferredStageAndClosesCleanly)
{
    ObjectOps::install(std::make_unique<RecordingObjectServices>(log));
    CmdWindows::install(std::make_unique<RecordingCmdWindows>(log));
    CodeAssist::install(std::make_unique<SplittingResolver>());

    QStringList created;
    {
        AppGlobals globals;
        StartupSequence::registerShellGlobals(globals);
        StartupSequence(globals).run(
            {QStringLiteral("readonly"), QStringLiteral("openobject=HR.EMP"), QStringLiteral("queryobject=HR.DEPT")},
            [](const QString &message) { ADD_FAILURE() << message.toStdString(); });

        ASSERT_NE(FrmMain, nullptr);
        EXPECT_EQ(FrmMain, globals.object(GlobalForm::FrmMain));
        EXPECT_EQ(FrmMain->windowTitle(), QStringLiteral("Tesmora for Oracle"));
        EXPECT_TRUE(FrmMain->isVisible());
        EXPECT_EQ(globals.object(GlobalForm::FrmBindVariables)->objectName(), QStringLiteral("FrmBindVariables"));

        // The deferred stage runs once, shortly after the first showing.
        EXPECT_TRUE(log.isEmpty());
        ASSERT_TRUE(GuiTest::waitFor([&] { return log.size() == 2; }));
        EXPECT_THAT(log, ElementsAre(QStringLiteral("open HR.EMP ro"), QStringLiteral("query HR.DEPT")));

        exitProgram();
    }
    EXPECT_EQ(FrmMain, nullptr);
}

TEST_F(Startup, GlobalsAreCreatedInOrderAndDestroyedInReverse)
{
    QStringList events;
    {
        AppGlobals globals;
        for (int i = 0; i < kGlobalFormCount; ++i) {
            const auto form = static_cast<GlobalForm>(i);
            globals.setFactory(form, [&events, form] {
                auto object = std::make_unique<QObject>();
                events << QStringLiteral("create ") + globalFormName(form);
                QObject::connect(object.get(), &QObject::destroyed, [&events, form] {
                    events << QStringLiteral("destroy ") + globalFormName(form);
                });
                return object;
            });
        }
        globals.createAll();
    }
    ASSERT_EQ(events.size(), 2 * kGlobalFormCount);
    EXPECT_EQ(events.first(), QStringLiteral("create FrmMain"));
    EXPECT_EQ(events.at(6), QStringLiteral("create FrmPreferences"));
    EXPECT_EQ(events.at(kGlobalFormCount - 1), QStringLiteral("create FrmBindVariables"));
    EXPECT_EQ(events.at(kGlobalFormCount), QStringLiteral("destroy FrmBindVariables"));
    EXPECT_EQ(events.last(), QStringLiteral("destroy FrmMain"));
}

TEST_F(Startup, EarlyStageAppliesTheCommandLineInOrderAndSurvivesAFailedConnect)
{
    class Host : public CommandLineHost
    {
    public:
        explicit Host(QStringList &log) : m_log(log) {}
        void setSessionMode(int mode) override { m_log << QStringLiteral("mode %1").arg(mode); }
        void setOracleHome(const QString &home) override { m_log << QStringLiteral("home ") + home; }
        void connectWithString(const QString &text) override
        {
            m_log << QStringLiteral("connect ") + text;
            throw Error(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
        }
        void openFile(const QString &name) override { m_log << QStringLiteral("file ") + name; }
        void showInvalidObjects() override { m_log << QStringLiteral("invalid"); }
        void showSessions() override { m_log << QStringLiteral("sessions"); }
        bool canOpenFiles() const override { return true; }
        bool canRunCommandFiles() const override { return true; }

    private:
        QStringList &m_log;
    } host(log);

    QStringList errors;
    const auto errorBox = [&errors](const QString &message) { errors << message; };
    InitCommandLineParameters({QStringLiteral("connect=\"scott/tiger@orcl\""), QStringLiteral("sessionmode=single"),
                               QStringLiteral("oraclehome=/opt/oracle"), QStringLiteral("showsessions"),
                               QStringLiteral("showinvalidobjects")},
                              errorBox);
    CmdLineParams.ExecuteParams(host, errorBox);
    EXPECT_THAT(log, ElementsAre(QStringLiteral("mode 1"), QStringLiteral("home /opt/oracle"),
                                 QStringLiteral("connect scott/tiger@orcl")));
    EXPECT_THAT(errors, ElementsAre(QStringLiteral("ORA-01017: invalid username/password; logon denied")));

    log.clear();
    CmdLineParams.ExecuteParams2(host);
    EXPECT_THAT(log, ElementsAre(QStringLiteral("invalid"), QStringLiteral("sessions")));
}

TEST(ProgramVersion, HasExactlyThreeNumbers)
{
    InitProgramVersion();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(Program_Version).hasMatch());
}

} // namespace
