#include "core/errors/ExceptionPolicy.h"
#include "core/messages/Messages.h"
#include "tests/support/GuiTest.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

class MessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Messages::install([this](const MessageRequest &request) {
            requests.push_back(request);
            return answer;
        });
        ErrorPresenter::install([this](const QString &message) { presentedByPolicy << message; });
    }
    void TearDown() override
    {
        Messages::install({});
        ErrorPresenter::install({});
    }

    std::vector<MessageRequest> requests;
    QStringList presentedByPolicy;
    int answer = mrOk;
};

using Kind = MessageRequest::Kind;

TEST_F(MessagesTest, EachHelperShowsItsKindCaptionIconAndButtons)
{
    struct Case
    {
        const char *name;
        std::function<void()> call;
        Kind kind;
        QString caption;
        MsgIcon icon;
        MsgButtons buttons;
    };
    const QString title = QStringLiteral("Tesmora for Oracle");
    const std::vector<Case> cases = {
        {"ShowErrorMsg", [] { ShowErrorMsg(QStringLiteral("m")); }, Kind::ErrorDialog, QStringLiteral("Error"),
         MsgIcon::Error, MsgButtons::Ok},
        {"ShowErrorMsg with caption", [] { ShowErrorMsg(QStringLiteral("m"), QStringLiteral("Compile")); },
         Kind::ErrorDialog, QStringLiteral("Compile"), MsgIcon::Error, MsgButtons::Ok},
        {"ShowErrorDlg", [] { ShowErrorDlg(QStringLiteral("m")); }, Kind::ErrorDialog, QStringLiteral("Error"),
         MsgIcon::Error, MsgButtons::OkCancel},
        {"ShowErrorMessageBox", [] { ShowErrorMessageBox(QStringLiteral("m")); }, Kind::MessageBox,
         QStringLiteral("Error"), MsgIcon::Error, MsgButtons::Ok},
        {"ShowWarningMsg", [] { ShowWarningMsg(QStringLiteral("m")); }, Kind::MessageBox, QStringLiteral("Warning"),
         MsgIcon::Warning, MsgButtons::Ok},
        {"ShowWarningMsg with caption", [] { ShowWarningMsg(QStringLiteral("m"), QStringLiteral("Export")); },
         Kind::MessageBox, QStringLiteral("Export"), MsgIcon::Warning, MsgButtons::Ok},
        {"ShowInfoMsg", [] { ShowInfoMsg(QStringLiteral("m")); }, Kind::MessageBox, title, MsgIcon::Information,
         MsgButtons::Ok},
        {"UserQ", [] { UserQ(QStringLiteral("m")); }, Kind::MessageBox, title, MsgIcon::Question, MsgButtons::YesNo},
        {"UserQ_Confirm", [] { UserQ_Confirm(QStringLiteral("m")); }, Kind::MessageBox, QStringLiteral("Confirm"),
         MsgIcon::Question, MsgButtons::YesNoCancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        c.call();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].kind, c.kind);
        EXPECT_EQ(requests[0].caption, c.caption);
        EXPECT_EQ(requests[0].text, QStringLiteral("m"));
        EXPECT_EQ(requests[0].icon, c.icon);
        EXPECT_EQ(requests[0].buttons, c.buttons);
    }
}

TEST_F(MessagesTest, AnswersPassThroughToTheCaller)
{
    answer = mrCancel;
    EXPECT_EQ(ShowErrorDlg(QStringLiteral("ORA-00001: unique constraint violated")), mrCancel);
    answer = mrYes;
    EXPECT_TRUE(UserQ(QStringLiteral("Drop?")));
    EXPECT_EQ(UserQ_Confirm(QStringLiteral("Save?")), mrYes);
    answer = mrNo;
    EXPECT_FALSE(UserQ(QStringLiteral("Drop?")));
}

TEST_F(MessagesTest, ShowErrorEndsTheActionWithoutASecondMessage)
{
    bool goneOn = false;
    EXPECT_FALSE(runGuarded([&]() -> bool {
        ShowError(QStringLiteral("You haven't connected to database"));
        goneOn = true;
        return true;
    }));
    EXPECT_FALSE(goneOn);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, Kind::ErrorDialog);
    EXPECT_EQ(requests[0].buttons, MsgButtons::Ok);
    EXPECT_TRUE(presentedByPolicy.isEmpty());
}

TEST_F(MessagesTest, ShowErrorAbortsWhateverTheDialogAnswered)
{
    answer = mrCancel;
    EXPECT_THROW(ShowError(QStringLiteral("ORA-06512: at \"HR.P\", line 3")), SilentAbort);
}

TEST_F(MessagesTest, StatusBarTextShowsOnlyWithAnOracleCode)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("ORA-03113: end-of-file on communication channel"), true},
        {QStringLiteral("Error at line 3: PLS-00201: identifier 'X' must be declared"), true},
        {QStringLiteral("OCI-21500: internal error"), true},
        {QStringLiteral("TNS-12541: no listener"), true},
        {QStringLiteral("ora-00942: lower case is not a code"), false},
        {QStringLiteral("12 rows selected"), false},
        {QString(), false},
    };
    for (const auto &[text, shown] : cases) {
        SCOPED_TRACE(text.toStdString());
        requests.clear();
        ShowErrorFromStatusBar(text);
        EXPECT_EQ(requests.size(), shown ? 1u : 0u);
    }
}

TEST_F(MessagesTest, ErrorsResetTheBusyCursor)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowErrorMsg(QStringLiteral("failed"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The system boxes themselves, driven as a user would.
class SystemMessageBox : public ::testing::Test
{
protected:
    static void whenBoxShows(const std::function<void(QMessageBox *)> &act)
    {
        QTimer::singleShot(0, [act] {
            QMessageBox *box = nullptr;
            ASSERT_TRUE(GuiTest::waitFor([&] { return (box = GuiTest::findTopLevel<QMessageBox>()) != nullptr; }));
            act(box);
        });
    }
};

TEST_F(SystemMessageBox, EscapeCancelsTheConfirmationAndTheFirstButtonIsTheDefault)
{
    whenBoxShows([](QMessageBox *box) {
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Confirm"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(UserQ_Confirm(QStringLiteral("Save changes?")), mrCancel);
}

TEST_F(SystemMessageBox, PressedButtonsMapToTheirResults)
{
    whenBoxShows([](QMessageBox *box) { box->button(QMessageBox::No)->click(); });
    EXPECT_EQ(UserQ_Confirm(QStringLiteral("Save changes?")), mrNo);

    whenBoxShows([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(UserQ(QStringLiteral("Drop table?")));

    whenBoxShows([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_FALSE(UserQ(QStringLiteral("Drop table?")));
}

} // namespace
