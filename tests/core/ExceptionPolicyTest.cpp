#include "core/errors/ExceptionPolicy.h"

#include <gtest/gtest.h>

namespace {

class ExceptionPolicyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErrorPresenter::install([this](const QString &message) { shown << message; });
    }
    void TearDown() override { ErrorPresenter::install({}); }

    QStringList shown;
};

TEST_F(ExceptionPolicyTest, SilentAbortEndsTheWorkWithoutAMessage)
{
    EXPECT_FALSE(runGuarded([]() -> bool { throw SilentAbort(); }));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ExceptionPolicyTest, OtherErrorsAreShownOnceAndTheWorkResultPassesThrough)
{
    EXPECT_FALSE(runGuarded([]() -> bool { throw Error(QStringLiteral("ORA-00942: table or view does not exist")); }));
    EXPECT_FALSE(runGuarded([]() -> bool { throw std::runtime_error("disk full"); }));
    EXPECT_TRUE(runGuarded([] { return true; }));
    EXPECT_EQ(shown, QStringList({QStringLiteral("ORA-00942: table or view does not exist"), QStringLiteral("disk full")}));
}

} // namespace
