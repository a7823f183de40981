#include "core/errors/SilentAbort.h"
#include "editors/scheduler/SchedulerEditorsRegistration.h"
#include "editors/scheduler/TFrmEditorDBMS_Job.h"
#include "platform/editor/SyntaxEditor.h"
#include "tests/editors/EditorFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class DbmsJobEditorTest : public EditorFixture
{
protected:
    void TearDown() override
    {
        EditorFixture::TearDown();
        unregisterSchedulerEditors();
    }

    TFrmEditorDBMS_Job &open(const QString &number, bool isNew)
    {
        ObjectOps::get().OpenObjectEditor(wjDBMS_Job, QStringLiteral("DEMO"), number, {}, isNew, false, {});
        TFrmEditorDBMS_Job &editor = activeEditor<TFrmEditorDBMS_Job>();
        waitForLoad(editor);
        return editor;
    }

    template<class Widget>
    static Widget &child(QWidget &editor, const char *name)
    {
        auto *found = editor.findChild<Widget *>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(name);
        return *found;
    }

    static void typeScript(QWidget &editor, const QString &text)
    {
        auto &script = child<SyntaxEditor>(editor, "SMScript");
        script.setFocus();
        script.selectAll();
        QTest::keyClick(&script, Qt::Key_Delete);
        QTest::keyClicks(&script, text);
    }

    static void apply(TFrmEditorDBMS_Job &editor)
    {
        click(editor, "bApply");
        waitForLoad(editor);
    }

    QString jobsText() { return SelectSQLCommandDM(QStringLiteral("select listagg(job || ':' || interval, ',') within group (order by job) from user_jobs")); }
};

TEST_F(DbmsJobEditorTest, ANewJobIsSubmittedAndReloadedUnderItsNumber)
{
    const QString before = jobsText();
    TFrmEditorDBMS_Job &editor = open(QString(), true);
    EXPECT_TRUE(child<QRadioButton>(editor, "RBSpecify").isChecked());
    EXPECT_FALSE(child<QLineEdit>(editor, "ENLSenv").isVisible());
    typeScript(editor, QStringLiteral("begin null; end;"));
    QComboBox &intervals = child<QComboBox>(editor, "CBExpression");
    QTest::keyClick(&intervals, Qt::Key_Down);
    EXPECT_EQ(intervals.currentText(), QStringLiteral("Every day at midnight"));
    EXPECT_EQ(child<QLineEdit>(editor, "EExpression").text(), QStringLiteral("TRUNC(SYSDATE+1)"));

    apply(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    const QString number = SelectSQLCommandDM(QStringLiteral("select max(job) from user_jobs where what = 'begin null; end;'"));
    ASSERT_FALSE(number.isEmpty());
    EXPECT_EQ(child<QLineEdit>(editor, "EJobID").text(), number);
    EXPECT_EQ(editor.ObjectName, number);
    EXPECT_TRUE(child<QRadioButton>(editor, "RBUseExpression").isChecked());
    EXPECT_TRUE(child<QLineEdit>(editor, "ENLSenv").isVisible());
    EXPECT_EQ(jobsText(), before + u',' + number + QStringLiteral(":TRUNC(SYSDATE+1)"));
    EXPECT_EQ(intervals.currentText(), QStringLiteral("Every day at midnight")) << "the reloaded expression keeps its name";

    // The next Apply changes that job; it submits no other.
    QLineEdit &expression = child<QLineEdit>(editor, "EExpression");
    expression.selectAll();
    QTest::keyClicks(&expression, QStringLiteral("SYSDATE+1"));
    EXPECT_TRUE(intervals.currentText().isEmpty()) << "an expression of no name";
    apply(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(jobsText(), before + u',' + number + QStringLiteral(":SYSDATE+1"));
}

TEST_F(DbmsJobEditorTest, AnExistingJobLoadsAndItsTextIsChecked)
{
    TFrmEditorDBMS_Job &editor = open(QStringLiteral("1"), false);
    EXPECT_EQ(child<QLineEdit>(editor, "EJobID").text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLineEdit>(editor, "EExpression").text(), QStringLiteral("TRUNC(SYSDATE) + 1"));
    EXPECT_EQ(child<SyntaxEditor>(editor, "SMScript").text(), QStringLiteral("dbms_output.put_line('tick');"));
    EXPECT_TRUE(child<QRadioButton>(editor, "RBUseExpression").isChecked());
    EXPECT_FALSE(child<QLineEdit>(editor, "ENLSenv").text().isEmpty());

    const QString before = jobsText();
    typeScript(editor, QStringLiteral("null"));
    EXPECT_THROW(click(editor, "bApply"), SilentAbort);
    EXPECT_EQ(messages.value(0), QStringLiteral("A semicolon is needed in the \"What\".")) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(jobsText(), before);
    EXPECT_EQ(DdlOf(wjDBMS_Job, {QStringLiteral("DEMO"), QStringLiteral("1"), {}}).count(QStringLiteral("dbms_job.change(job => 1\r\n")), 1);
}

TEST_F(DbmsJobEditorTest, AJobThatIsGoneBecomesANewOne)
{
    TFrmEditorDBMS_Job &editor = open(QStringLiteral("999"), false);
    EXPECT_EQ(messages.value(0), QStringLiteral("DBMS_Job 999 not found in database"));
    EXPECT_TRUE(editor.bNewObject);
}

} // namespace
