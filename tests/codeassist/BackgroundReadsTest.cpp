#include "codeassist/reads/BackgroundReads.h"
#include "codeassist/reads/DictionaryQuery.h"
#include "tests/codeassist/DemoCodeAssistFixture.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

class BackgroundReadsTest : public DemoCodeAssistFixture
{
protected:
    void SetUp() override
    {
        DemoCodeAssistFixture::SetUp();
        reads = std::make_unique<BackgroundReads>(dm->OraSessionMain);
    }

    void TearDown() override
    {
        reads.reset();
        DemoCodeAssistFixture::TearDown();
    }

    // A request whose pass needs one query; its answer notes what the query read.
    void request(const QString &name)
    {
        const DictionaryQuery query{QStringLiteral("select '") + name + QStringLiteral("' from dual")};
        auto value = std::make_shared<QString>();
        reads->submit(
            [query, value](DictionaryReads &dictionary) {
                const std::optional<QueryRows> rows = dictionary.read<QueryRows>(
                    query.key(), [query](OracleSession &session) { return query.run(session); });
                *value = rows ? rows->value(0, 0).toString() : QString();
            },
            [this, value] { answers.append(*value); });
    }

    QStringList statementsWith(const QString &text) const
    {
        return database->journal().statements().filter(text);
    }

    std::unique_ptr<BackgroundReads> reads;
    QStringList answers;
};

TEST_F(BackgroundReadsTest, ReturnsAtOnceAndAnswersWhenTheSessionIsFree)
{
    holdMainSession();
    QElapsedTimer clock;
    clock.start();
    request(QStringLiteral("first"));
    EXPECT_LT(clock.elapsed(), 1000);
    QTest::qWait(100);
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_TRUE(reads->busy());
    releaseMainSession();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !answers.isEmpty(); }, 5000));
    EXPECT_EQ(answers, QStringList{QStringLiteral("first")});
    EXPECT_FALSE(reads->busy());
}

TEST_F(BackgroundReadsTest, NewerRequestReplacesTheQueuedOneAndTheOneInFlightGoesUnanswered)
{
    holdMainSession();
    request(QStringLiteral("first")); // on the worker, waiting for the session
    request(QStringLiteral("second"));
    request(QStringLiteral("third"));
    releaseMainSession();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !answers.isEmpty(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(answers, QStringList{QStringLiteral("third")});
    EXPECT_EQ(statementsWith(QStringLiteral("'first'")).size(), 1);
    EXPECT_TRUE(statementsWith(QStringLiteral("'second'")).isEmpty());
}

TEST_F(BackgroundReadsTest, TextAndCacheAloneAnswerAtOnceWithoutTheWorker)
{
    bool answered = false;
    reads->submit([](DictionaryReads &) {}, [&answered] { answered = true; });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(reads->busy());

    // Without a session there is nothing to wait for: the pass answers from what it has.
    dm->OraSessionMain.disconnect();
    request(QStringLiteral("offline"));
    EXPECT_EQ(answers, QStringList{QString()});
}

} // namespace
