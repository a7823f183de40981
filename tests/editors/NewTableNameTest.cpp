#include "core/messages/Messages.h"
#include "editors/dialogs/TFrmNewTableName.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class NewTableNameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            return mrOk;
        });
    }
    void TearDown() override { Messages::install({}); }

    QStringList messages;
};

TEST_F(NewTableNameTest, StartsAtTheSourceTable)
{
    const QStringList owners{QStringLiteral("DEMO"), QStringLiteral("SALES")};
    TFrmNewTableName listed(owners, QStringLiteral("SALES"), QStringLiteral("ORDERS"));
    EXPECT_EQ(listed.CBOwner->currentIndex(), 1);
    EXPECT_EQ(listed.ENewTableName->text(), QStringLiteral("ORDERS"));
    EXPECT_FALSE(listed.CBCaseSensitive->isChecked());

    TFrmNewTableName unlisted(owners, QStringLiteral("HR"), QStringLiteral("\"Visitor Log\""));
    EXPECT_EQ(unlisted.owner(), QStringLiteral("HR"));
    EXPECT_EQ(unlisted.ENewTableName->text(), QStringLiteral("Visitor Log"));
    EXPECT_TRUE(unlisted.CBCaseSensitive->isChecked());
}

TEST_F(NewTableNameTest, TypingFollowsCaseSensitivity)
{
    TFrmNewTableName dialog({QStringLiteral("DEMO")}, QStringLiteral("DEMO"), QStringLiteral("EMP"));
    dialog.ENewTableName->clear();
    QTest::keyClicks(dialog.ENewTableName, QStringLiteral("emp_copy"));
    EXPECT_EQ(dialog.ENewTableName->text(), QStringLiteral("EMP_COPY"));
    dialog.CBCaseSensitive->setChecked(true);
    dialog.ENewTableName->clear();
    QTest::keyClicks(dialog.ENewTableName, QStringLiteral("Emp"));
    EXPECT_EQ(dialog.ENewTableName->text(), QStringLiteral("Emp"));

    dialog.show();
    QTest::keyClick(dialog.ENewTableName, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ResultName, QStringLiteral("\"Emp\""));
}

TEST_F(NewTableNameTest, OkChecksOwnerThenNameAndQuotesWhenNeeded)
{
    struct Case
    {
        QString owner;
        QString name;
        bool caseSensitive;
        QString message;
        QString result;
    };
    for (const Case &c : {Case{"  ", "", false, "Owner is empty", {}}, Case{"DEMO", " ", false, "New table name is empty", {}},
                          Case{"DEMO", "MY COPY", false, {}, "\"MY COPY\""}, Case{"DEMO", "EMP_COPY", false, {}, "EMP_COPY"},
                          Case{"DEMO", "\"Emp\"", true, {}, "\"Emp\""}, Case{"DEMO", "a\"b", true, "A name cannot hold a double quote.", {}}}) {
        messages.clear();
        TFrmNewTableName dialog({}, c.owner, QStringLiteral("EMP"));
        dialog.CBCaseSensitive->setChecked(c.caseSensitive);
        dialog.ENewTableName->setText(c.name);
        dialog.btnOKClick();
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << qPrintable(c.name);
        EXPECT_EQ(dialog.result(), c.message.isEmpty() ? QDialog::Accepted : QDialog::Rejected) << qPrintable(c.name);
        EXPECT_EQ(dialog.ResultName, c.result);
    }
}

} // namespace
