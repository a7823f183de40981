#include "core/files/TextFile.h"
#include "core/services/CodeAssistServices.h"
#include "tests/objects/DemoMainSession.h"
#include "tools/sessioninfo/SessionInfoQuery.h"
#include "tools/sessioninfo/TFrmSessionInfo.h"

#include <QAction>
#include <QFile>

namespace {

// The SQL text editor as a user who types `typed` and presses OK (nothing when empty: Cancel).
class TypingEditor : public NullCodeAssistServices
{
public:
    explicit TypingEditor(QString typed) : m_typed(std::move(typed)) {}
    // Returns true just when the text really changes. An empty or identical text counts as Cancel
    // and leaves the caller's text alone.
    bool ShowSQLTextEditor(QString &text, bool, TSQLTextEditorType, DataSet *, const QString &) override
    {
        ++shown;
        if (m_typed.isEmpty() || m_typed == text)
            return false;
        text = m_typed;
        return true;
    }
    int shown = 0;

private:
    QString m_typed;
};

class SessionInfoTest : public DemoMainSession
{
protected:
    void TearDown() override
    {
        CodeAssist::install(nullptr);
        // A file left here would override the built-in query in the next test.
        QFile::remove(SessionInfoSqlFile());
        DemoMainSession::TearDown();
    }

    QString valueOf(const TFrmSessionInfo &dialog, const char *column) const
    {
        const Field *field = dialog.QSessionInfo.findField(QString::fromLatin1(column));
        return field ? dialog.QSessionInfo.valueAt(0, field->index()).toString() : QStringLiteral("<none>");
    }
};

TEST_F(SessionInfoTest, TheServerVersionChoosesTheBuiltInQueryAndASavedOneWins)
{
    QFile::remove(SessionInfoSqlFile());
    // These pieces must be in the query for version 19 and absent from the one for version 9.
    for (const char *newer : {"as SID", "INSTANCE_NAME", "AUTHENTICATED_IDENTITY", "'MODULE'"}) {
        EXPECT_TRUE(SessionInfoSqlFor(19).contains(QLatin1String(newer))) << newer;
        EXPECT_FALSE(SessionInfoSqlFor(9).contains(QLatin1String(newer))) << newer;
    }
    // The saved text is returned for both versions, and comes back with a line end added.
    SaveStringToFile(SessionInfoSqlFile(), QStringLiteral("select user as who from dual"));
    for (int version : {9, 19})
        EXPECT_EQ(SessionInfoSqlFor(version), QStringLiteral("select user as who from dual\r\n"));
}

TEST_F(SessionInfoTest, ShowsTheSessionsValuesAndSavesOnlyADescribableChangedQuery)
{
    TFrmSessionInfo dialog(dm->OraSessionMain, SessionInfoSqlFor(19));
    dialog.show();
    ASSERT_TRUE(dialog.QSessionInfo.isActive()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(valueOf(dialog, "Current User"), QStringLiteral("DEMO"));
    EXPECT_EQ(valueOf(dialog, "Current Schema"), QStringLiteral("DEMO"));
    const QString builtIn = dialog.QSessionInfo.sql();

    struct Case
    {
        const char *typed;
        bool saved;
        const char *column;
    };
    // The order matters: the saving case comes last, because it leaves the file on disk and the
    // new query in the dialog, while the first two expect neither.
    const Case cases[] = {
        {"", false, "Current User"},                              // Cancel or unchanged: nothing
        {"select nonsense( from dual", false, "Current User"},    // not describable: nothing saved
        {"select user as who_am_i from dual", true, "WHO_AM_I"}, // saved and shown
    };
    for (const Case &c : cases) {
        messages.clear();
        auto editor = std::make_unique<TypingEditor>(QString::fromLatin1(c.typed));
        // The reference is taken before ownership moves to the installed services, so the call
        // count can still be read afterwards.
        TypingEditor &typing = *editor;
        CodeAssist::install(std::move(editor));
        dialog.tbEditSQLSessionInfo->trigger();
        EXPECT_EQ(typing.shown, 1) << c.typed;
        EXPECT_EQ(QFile::exists(SessionInfoSqlFile()), c.saved) << c.typed;
        // A box is expected just for the query that cannot be described: cancelling and saving are
        // both silent.
        EXPECT_EQ(messages.isEmpty(), c.saved || !*c.typed) << c.typed << messages.join(u'\n').toStdString();
        EXPECT_EQ(valueOf(dialog, c.column), QStringLiteral("DEMO")) << c.typed;
    }
    EXPECT_NE(dialog.QSessionInfo.sql(), builtIn);
}

} // namespace
