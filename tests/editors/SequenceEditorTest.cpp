/*
 * Exercises the sequence editor through its fields and buttons: moving an existing sequence,
 * creating one, refusing a number that is no integer, and opening quoted and missing names. Input
 * is typed key by key so that the fields' own filtering takes part, and results are read back with
 * SQL on the default session. Waiting for the load matters after opening and after Apply, as the
 * form is filled again each time.
 */
#include "core/errors/Error.h"
#include "editors/sequence/TFrmEditorSequence.h"
#include "objects/operations/ObjectDdl.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/mainwindow/MainActions.h"
#include "tests/editors/EditorFixture.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

class SequenceEditorTest : public EditorFixture
{
protected:
    // Returns the active editor, also when the name was open before or does not exist. The name is
    // passed exactly as the dictionary stores it.
    TFrmEditorSequence &open(const QString &name)
    {
        ObjectOps::get().OpenObjectEditor(wjSequence, QStringLiteral("DEMO"), name, {}, false, false, {});
        TFrmEditorSequence &editor = activeEditor<TFrmEditorSequence>();
        waitForLoad(editor);
        return editor;
    }

    // Types the text instead of setting it, because setText would bypass what the field does with
    // single keys.
    static void retype(QLineEdit &edit, const QString &text)
    {
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClicks(&edit, text);
    }

    // The view compares names exactly, so the name has to be given in the dictionary's case.
    // to_char makes the result comparable with the field's text.
    QString lastNumber(const QString &sequence)
    {
        return SelectSQLCommandDM(
            QStringLiteral("select to_char(last_number) from user_sequences where sequence_name = '%1'").arg(sequence));
    }
};

TEST_F(SequenceEditorTest, TheNextNumberMovesTheSequence)
{
    TFrmEditorSequence &editor = open(QStringLiteral("EMPLOYEES_SEQ"));
    QLineEdit &next = edit(editor, "ENextNumber");
    EXPECT_EQ(next.text(), lastNumber(QStringLiteral("EMPLOYEES_SEQ")));
    EXPECT_TRUE(edit(editor, "EName").isReadOnly());

    retype(next, QStringLiteral("20000"));
    click(editor, "bSQLMode");
    EXPECT_TRUE(editor.activeEditor()->text().startsWith(QStringLiteral("-- Modify the last number\r\n")))
        << qPrintable(editor.activeEditor()->text());
    // Pressed while the script is showing; afterwards the editor has to be back in form mode with
    // the new number loaded.
    click(editor, "bApply");
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_FALSE(editor.isSqlMode());
    EXPECT_EQ(next.text(), QStringLiteral("20000"));
    // 20000 must be the next number handed out, not the last one used. This select consumes it, so
    // the field is compared first.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select employees_seq.nextval from dual")), QStringLiteral("20000"));
    // Moving the number must leave a step of 1 and no cache, which the view reports as 0.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select increment_by || '/' || cache_size from user_sequences "
                                                "where sequence_name = 'EMPLOYEES_SEQ'")),
              QStringLiteral("1/0"));
}

TEST_F(SequenceEditorTest, ANewSequenceFromTheFileMenu)
{
    main->actions().action(QStringLiteral("NewObjectSequenceAction"))->trigger();
    TFrmEditorSequence &editor = activeEditor<TFrmEditorSequence>();
    QTest::keyClicks(&edit(editor, "EName"), QStringLiteral("seq_nocache"));
    QTest::keyClicks(&edit(editor, "ECacheSize"), QStringLiteral("0"));
    // The field drops the "a" and the second minus but keeps the "e", so "a-1-2e" becomes "-12e".
    QTest::keyClicks(&edit(editor, "EMinValue"), QStringLiteral("a-1-2e"));
    EXPECT_EQ(edit(editor, "EMinValue").text(), QStringLiteral("-12e"));
    retype(edit(editor, "EMinValue"), QStringLiteral("1"));
    click(editor, "bApply");
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    // Oracle accepts no cache clause with 0, so the typed 0 has to be written as nocache, which
    // the DDL below confirms.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select cache_size from user_sequences where sequence_name = 'SEQ_NOCACHE'")),
              QStringLiteral("0"));
    EXPECT_EQ(browserCalls, QStringList{QStringLiteral("refresh SEQUENCE")});
    EXPECT_FALSE(editor.bNewObject);
    EXPECT_TRUE(edit(editor, "EName").isReadOnly());

    // Its DDL, as the browser asks for it, opens no window and equals the editor's SQL mode.
    const qsizetype windows = main->taskWindows().size();
    const QString ddl = GetDDLForObj(wjSequence, QStringLiteral("DEMO"), QStringLiteral("SEQ_NOCACHE"), {});
    EXPECT_EQ(main->taskWindows().size(), windows);
    EXPECT_TRUE(ddl.contains(QStringLiteral("\r\nnocache;"))) << qPrintable(ddl);
    click(editor, "bSQLMode");
    // Trimming evens out the line ends of the panel; the DDL is expected to end with two line
    // breaks, so they are added back.
    EXPECT_EQ(editor.activeEditor()->text().trimmed() + QStringLiteral("\r\n\r\n"), ddl);
}

TEST_F(SequenceEditorTest, ANextNumberThatIsNotAnIntegerKeepsTheForm)
{
    TFrmEditorSequence &editor = open(QStringLiteral("EMPLOYEES_SEQ"));
    // The field lets the letter E through, so 1E5 can be typed and is refused only when the script
    // is built.
    retype(edit(editor, "ENextNumber"), QStringLiteral("1E5"));
    // The program's event dispatch shows the error; here it reaches the click.
    EXPECT_THROW(click(editor, "bSQLMode"), Error);
    EXPECT_FALSE(editor.isSqlMode());
    EXPECT_EQ(edit(editor, "ENextNumber").text(), QStringLiteral("1E5"));
}

TEST_F(SequenceEditorTest, AQuotedSequenceOpensInOneWindow)
{
    // The quotes keep the lower case and the blank, so the name must reach the dictionary
    // unchanged to be found.
    ExecuteSQLCommandDM(QStringLiteral("create sequence \"my seq\" start with 5"));
    TFrmEditorSequence &editor = open(QStringLiteral("my seq"));
    EXPECT_EQ(edit(editor, "ENextNumber").text(), QStringLiteral("5"));
    // The second open has to recognise the first window by its name, hence the count of one.
    open(QStringLiteral("my seq"));
    EXPECT_EQ(main->taskWindows().size(), 1);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
}

TEST_F(SequenceEditorTest, AMissingSequenceTurnsIntoANewOne)
{
    // The returned editor is not needed, since the state is checked through the active editor
    // below.
    open(QStringLiteral("NO_SUCH_SEQ"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Sequence NO_SUCH_SEQ not found in database")});
    EXPECT_TRUE(activeEditor().bNewObject);
}

} // namespace
