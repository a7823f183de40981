#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "shell/mainwindow/ClosePolicy.h"
#include "shell/mainwindow/TFrmCloseApplicationDialog.h"
#include "tests/shell/FakeTaskWindow.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAreArray;

struct PolicyCase
{
    const char *name;
    ClosePolicyKind kind;
    int dialogResult;          // the decision dialog's answer, when it is shown
    int terminateAnswer;       // the answer to "Script is still executing..."
    bool closes;
    bool keepsRestoreFile;
    bool executingKeepsOwnCheck; // the executing window asks its own question later
    QStringList log;
};

class ClosePolicyTest : public ::testing::TestWithParam<PolicyCase>
{
protected:
    void TearDown() override { Messages::install({}); }
};

TEST_P(ClosePolicyTest, DecidesAndAsksInOrder)
{
    const PolicyCase &c = GetParam();
    QStringList log;
    Messages::install([&](const MessageRequest &request) {
        log << QStringLiteral("asked: ") + request.text.section(u'.', 0, 0);
        return c.terminateAnswer;
    });
    FakeTaskWindow idle(log, QStringLiteral("idle"));
    FakeTaskWindow running(log, QStringLiteral("running"));
    running.canBreak = true;
    const ClosePolicy policy(c.kind, true,
                             {.askDecision = [&] { return c.dialogResult; },
                              .bringForward = [&](TaskWindow &) {},
                              .saveScriptOnCloseWindow =
                                  [&](TaskWindow &window) {
                                      log << static_cast<FakeTaskWindow &>(window).objectName()
                                              + QStringLiteral(" kept");
                                  }});

    bool closes = false;
    CloseDecision decision;
    try {
        decision = policy.decide({&idle, &running});
        closes = true;
    } catch (const SilentAbort &) {
    }

    EXPECT_EQ(closes, c.closes);
    if (closes) {
        EXPECT_EQ(decision.keepRestoreFile, c.keepsRestoreFile);
    }
    EXPECT_EQ(running.HasOwnCloseCheck(), c.executingKeepsOwnCheck);
    EXPECT_THAT(log, ElementsAreArray(c.log));
}

const QString kAsked = QStringLiteral("asked: Script is still executing");

INSTANTIATE_TEST_SUITE_P(
    Choices, ClosePolicyTest,
    ::testing::Values(
        PolicyCase{"CloseImmediatelyBreaksTheRun", ClosePolicyKind::ShowDecisionDialog,
                   TFrmCloseApplicationDialog::CloseImmediately, mrYes, true, false, false,
                   {kAsked, "running break", "idle kept", "running kept"}},
        PolicyCase{"NoToTerminatingCancels", ClosePolicyKind::ShowDecisionDialog,
                   TFrmCloseApplicationDialog::CloseImmediately, mrNo, false, false, true, {kAsked}},
        PolicyCase{"SaveScriptsLeavesTheWindowsTheirOwnQuestions", ClosePolicyKind::ShowDecisionDialog,
                   TFrmCloseApplicationDialog::SaveScripts, mrYes, true, false, true,
                   {"idle save", "running save"}},
        PolicyCase{"SaveSessionKeepsTheRestoreFile", ClosePolicyKind::ShowDecisionDialog,
                   TFrmCloseApplicationDialog::CloseWithSaveSession, mrYes, true, true, false,
                   {kAsked, "running break", "idle kept", "running kept"}},
        PolicyCase{"CancelInTheDialog", ClosePolicyKind::ShowDecisionDialog, TFrmCloseApplicationDialog::Cancel,
                   mrYes, false, false, true, {}},
        PolicyCase{"SaveEveryScriptThenCheckRuns", ClosePolicyKind::ShowSaveDialogForEveryScriptWindow, 0, mrYes,
                   true, false, false,
                   {"idle save", "running save", kAsked, "running break", "idle kept", "running kept"}},
        PolicyCase{"SaveSessionWithoutDialog", ClosePolicyKind::SaveSessionWithoutSaveDialog, 0, mrYes, true, true,
                   false, {kAsked, "running break", "idle kept", "running kept"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ClosePolicyCancel, ASaveQuestionCancelledStopsBeforeLaterWindows)
{
    QStringList log;
    FakeTaskWindow first(log, QStringLiteral("first"));
    FakeTaskWindow second(log, QStringLiteral("second"));
    first.saveAnswer = false;
    const ClosePolicy policy(ClosePolicyKind::ShowSaveDialogForEveryScriptWindow, false,
                             {.askDecision = [] { return 0; }, .bringForward = [](TaskWindow &) {},
                              .saveScriptOnCloseWindow = [](TaskWindow &) {}});
    EXPECT_THROW(policy.decide({&first, &second}), SilentAbort);
    EXPECT_THAT(log, ElementsAreArray({"first save"}));
    EXPECT_TRUE(second.HasOwnCloseCheck());
}

} // namespace
