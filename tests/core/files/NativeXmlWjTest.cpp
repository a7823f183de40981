/*
 * Checks that the XML document class gives back the values stored in it, whether through memory or
 * a file. Element names carry a fixed prefix in the written text and are used without it in code.
 * Reading is lenient with older content such as bare ampersands, but a broken structure throws
 * Error. The last test checks that a save cut short by a kill still leaves a readable file.
 */
#include "core/errors/Error.h"
#include "core/files/NativeXmlWj.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(NativeXmlWjTest, ValuesThatLookLikeMarkupComeBackExactly)
{
    // Text that could be taken for the document's own tags, CDATA marks and entities, each kind of
    // line break, outer blanks and a null string. A null QString equals an empty one, so the last
    // value compares equal either way.
    const QString awkward[] = {
        QStringLiteral("select '</tesmora_script>' from dual"),
        QStringLiteral("<tesmora_windows><tesmora_window>x</tesmora_window></tesmora_windows>"),
        QStringLiteral("<![CDATA[ a ]]> ]]> &amp; &lt; \"quoted\" 'apostrophe'"),
        QStringLiteral("Привет, 日本語, ümlaut"),
        QStringLiteral("line 1\nline 2\r\nline 3\rline 4\n"),
        QStringLiteral("   leading and trailing blanks   "),
        QString(),
    };
    for (const QString &value : awkward) {
        TNativeXmlWj document(QStringLiteral("data"));
        document.Root().NodeAddText(QStringLiteral("script"), value);
        // A following element shows that the awkward value ended where it should and did not
        // swallow its neighbour.
        document.Root().NodeAddText(QStringLiteral("after"), QStringLiteral("kept"));
        TNativeXmlWj copy;
        copy.parse(QString::fromUtf8(document.toBytes()));
        EXPECT_EQ(copy.Root().ValueOf(QStringLiteral("script")), value);
        EXPECT_EQ(copy.Root().ValueOf(QStringLiteral("after")), QStringLiteral("kept")) << value.toStdString();
    }
}

TEST(NativeXmlWjTest, FileIsUtf8WithMarkNoBlanksAndOneLineBreak)
{
    TNativeXmlWj document(QStringLiteral("data"));
    // The document takes over the new node and hands back a reference, through which children are
    // added in place.
    TXmlNodeWj &list = document.Root().NodeAdd(std::make_unique<TXmlNodeWj>(QStringLiteral("list")));
    list.NodeAddText(QStringLiteral("n"), 42);
    EXPECT_EQ(document.toBytes(), QByteArray("\xEF\xBB\xBF<tesmora_data><tesmora_list><tesmora_n>42</tesmora_n>"
                                             "</tesmora_list></tesmora_data>\r\n"));
}

TEST(NativeXmlWjTest, OlderFilesReadAsBefore)
{
    TNativeXmlWj document;
    // The bare ampersand and less-than sign are not valid XML. The reader has to take them as
    // plain text when no tag follows.
    document.parse(QStringLiteral("<?xml version=\"1.0\"?>\r\n<tesmora_data><tesmora_a>x > 1 & y < 2</tesmora_a>"
                                  "<tesmora_b>12</tesmora_b></tesmora_data>\r\n"));
    EXPECT_EQ(document.Root().Name(), QStringLiteral("data"));
    EXPECT_EQ(document.Root().ValueOf(QStringLiteral("A")), QStringLiteral("x > 1 & y < 2")) << "names ignore case";
    EXPECT_EQ(document.Root().NodeByName(QStringLiteral("b"))->GetValueAsInt64(), 12);

    // Parsing again replaces the earlier content. Text without an element gives an empty root and
    // no error, unlike the damaged documents below.
    document.parse(QStringLiteral("no elements here"));
    EXPECT_TRUE(document.Root().IsEmpty());
}

TEST(NativeXmlWjTest, DamagedDocumentsAreRefused)
{
    // The first deeply nested text is balanced, so its depth alone can be the reason to refuse it.
    // A parser that recursed without a limit could run out of stack here and crash the test
    // instead of throwing.
    const QString damaged[] = {
        QStringLiteral("<tesmora_data><tesmora_a>1</tesmora_a>"),        // cut off
        QStringLiteral("<tesmora_data><tesmora_a>1</tesmora_data>"),      // an element without end
        QStringLiteral("<tesmora_data>1</tesmora_data>trailing <tesmora_x>"),
        QStringLiteral("<tesmora_data><tesmora_a>1</tesmora_a>junk</tesmora_data>"),
        QStringLiteral("<tesmora_data"),
        // nested deeper than any file the program writes
        QStringLiteral("<tesmora_x>").repeated(100000) + QStringLiteral("</tesmora_x>").repeated(100000),
        QStringLiteral("<tesmora_data>") + QStringLiteral("<tesmora_x>").repeated(100000) + QStringLiteral("</tesmora_data>"),
    };
    for (const QString &text : damaged) {
        TNativeXmlWj document;
        EXPECT_THROW(document.parse(text), Error) << text.toStdString();
    }
}

TEST(NativeXmlWjTest, FiveMegabytesRoundTripThroughTheFile)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("big.xml"));
    QString big;
    // The loop passes 5,000,000 by less than one line, so this room is enough and the string never
    // has to grow.
    big.reserve(5'300'000);
    while (big.size() < 5'000'000)
        big += QStringLiteral("insert into t values ('<tesmora_x>&', 'ж');\r\n");
    TNativeXmlWj document(QStringLiteral("data"));
    document.Root().NodeAddText(QStringLiteral("script"), big);
    document.SaveToFile(fileName);
    TNativeXmlWj copy;
    copy.LoadFromFile(fileName);
    // Compared with == inside EXPECT_TRUE so that a failure doesn't print megabytes of text.
    EXPECT_TRUE(copy.Root().ValueOf(QStringLiteral("script")) == big);
}

// A program killed while it writes leaves the previous file whole: the new one is written aside and
// renamed in one step.
TEST(NativeXmlWjTest, KilledWhileSavingLeavesAWholeFile)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("restore.xml"));
    TNativeXmlWj old(QStringLiteral("data"));
    old.Root().NodeAddText(QStringLiteral("script"), QStringLiteral("old text"));
    old.SaveToFile(fileName);
    TNativeXmlWj next(QStringLiteral("data"));
    // A long value makes the write take longer, which gives the kill a better chance to land in
    // the middle of it.
    next.Root().NodeAddText(QStringLiteral("script"), QString(4'000'000, u'n'));

    // The moment of the kill differs from run to run, so several rounds cover more of the save.
    for (int round = 0; round < 3; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // Sent right before the save, so that the parent doesn't kill the child before it got
            // this far.
            const char go = 'g';
            (void)!write(ready[1], &go, 1);
            next.SaveToFile(fileName);
            // Leaves without returning. Otherwise the child would go on with the test, and its
            // copy of the temporary folder object would delete the folder the parent still uses.
            _exit(0);
        }
        // With its own write end closed, the parent reads end of file if the child dies early,
        // instead of waiting forever.
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        kill(child, SIGKILL);
        // Waits until the child is really gone, so nothing writes to the folder while the file is
        // read.
        waitpid(child, nullptr, 0);
        close(ready[0]);

        TNativeXmlWj found;
        ASSERT_NO_THROW(found.LoadFromFile(fileName)) << "round " << round;
        const QString script = found.Root().ValueOf(QStringLiteral("script"));
        // Both results are right: the kill may come before or after the rename. A mixture or a
        // shortened text is not.
        EXPECT_TRUE(script == QStringLiteral("old text") || script.size() == 4'000'000);
        // A round may have ended with the new file in place, so the old one is put back for the
        // next.
        old.SaveToFile(fileName);
    }
}

} // namespace
