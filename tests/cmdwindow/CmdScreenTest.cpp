/*
 * Feeds CmdScreen with writes and checks the text and error marks that a SyntaxEditor holds after
 * flush(). Text is first turned into UTF-8 with line feeds by ConsoleLinesUtf8(), then queued by
 * appendLines(), and each append starts on a new line. Error lengths are counted in UTF-16
 * characters although the editor keeps bytes, so many texts here are not plain ASCII. The last
 * test queues from a second thread while the test's own thread flushes.
 */
#include "cmdwindow/CmdScreen.h"
#include "platform/editor/SyntaxEditor.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

// The characters of the editor's text marked as an error.
QString errorText(const SyntaxEditor &editor)
{
    const QString text = editor.text();
    QString marked;
    // Goes through UTF-16 units, so a character outside the basic plane is checked as two halves,
    // and it comes out whole only if both are marked.
    for (int offset = 0; offset < text.size(); ++offset) {
        if (editor.hasRangeStyle(CmdScreen::errorStyle(), offset))
            marked += text.at(offset);
    }
    return marked;
}

TEST(CmdScreen, ConsoleLinesAreTheTextInUtf8WithLineFeedsForEveryBreak)
{
    // The plain way: the whole text encoded, then its breaks made line feeds.
    const auto expected = [](const QString &text) {
        QByteArray bytes = text.toUtf8();
        // Pairs have to be replaced first; otherwise the "\r" of a "\r\n" would become a line feed
        // of its own. So "a\r\nb\rc\nd\r" gives "a\nb\nc\nd\n", and "\r\r\n\n\r" gives four line
        // feeds.
        bytes.replace("\r\n", "\n");
        bytes.replace('\r', '\n');
        return bytes;
    };
    // The texts include mixed breaks, characters of two to four bytes, surrogates without their
    // partner, which have to come out just as toUtf8() writes them, and a null string.
    const QString texts[] = {
        QStringLiteral("plain ascii"),
        QStringLiteral("a\r\nb\rc\nd\r"),
        QStringLiteral("\r\r\n\n\r"),
        QStringLiteral("ünter таблица 😀 x\r\nб"),
        QString(QStringLiteral("lone ") + QChar(0xD83D) + QStringLiteral(" surrogate ") + QChar(0xDE00)),
        QString(),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ConsoleLinesUtf8(text), expected(text));
        // The appending form must keep what the array already holds.
        QByteArray appended("before\n");
        AppendConsoleLinesUtf8(appended, text);
        EXPECT_EQ(appended, "before\n" + expected(text));
    }
}

TEST(CmdScreen, AppliesTheQueuedWritesInOrder)
{
    SyntaxEditor editor;
    CmdScreen screen(editor);
    screen.appendLines(ConsoleLinesUtf8(QStringLiteral("first\r\nsecond\rthird")));
    screen.appendLines(ConsoleLinesUtf8(QStringLiteral("SQL> ")));
    // Only the last line, the bare prompt, is replaced; the three lines above it stay.
    screen.replaceLastLine(QStringLiteral("SQL> select 'é' from dual;"));
    // An empty text still makes a line, which accounts for the blank line before the error below.
    screen.appendLines(ConsoleLinesUtf8(QString()));
    // Marked by characters, not by the UTF-8 bytes the editor keeps.
    const QString error = QStringLiteral("ORA-00942: таблица не найдена");
    screen.appendLines(ConsoleLinesUtf8(error));
    screen.markError(int(error.size()));
    screen.flush();
    EXPECT_EQ(editor.text(), QStringLiteral("first\nsecond\nthird\nSQL> select 'é' from dual;\n\n") + error);
    EXPECT_EQ(errorText(editor), error);

    // clear() takes the error marks away with the text, and the next append starts the console
    // without a leading break.
    screen.clear();
    screen.appendLines(ConsoleLinesUtf8(QStringLiteral("after clear")));
    screen.flush();
    EXPECT_EQ(editor.text(), QStringLiteral("after clear"));
    EXPECT_EQ(errorText(editor), QString());
}

TEST(CmdScreen, MarksTheLastCharactersCountedInUtf16)
{
    struct Case
    {
        QString lines;
        int length;
        QString marked;
    };
    // In "ERR 😀 ü" the length 8 is made of four units for "ERR ", two for the emoji, one space and
    // one letter. With 4 the mark starts at the emoji and must not split it.
    const Case cases[] = {
        {QStringLiteral("ok\nERR 😀 ü"), 8, QStringLiteral("ERR 😀 ü")}, // a surrogate pair counts two
        {QStringLiteral("ok\nERR 😀 ü"), 4, QStringLiteral("😀 ü")},
        {QStringLiteral("short"), 50, QStringLiteral("short")}, // longer than the console: from its start
        {QStringLiteral("none"), 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.toStdString() + " / " + std::to_string(c.length));
        SyntaxEditor editor;
        CmdScreen screen(editor);
        screen.appendLines(ConsoleLinesUtf8(c.lines));
        screen.markError(c.length);
        screen.flush();
        EXPECT_EQ(errorText(editor), c.marked);
    }
}

TEST(CmdScreen, OffsetsStayRightWhenOutputFollowsAConversion)
{
    SyntaxEditor editor;
    CmdScreen screen(editor);
    screen.appendLines(ConsoleLinesUtf8(QStringLiteral("первая строка\nSQL> ")));
    screen.flush();
    EXPECT_EQ(errorText(editor), QString()); // converts offsets: the editor indexes its lines
    const QString error = QStringLiteral("ORA-00942: таблица не найдена");
    // The new output starts with a line that is not ASCII, so a line index left over from the
    // conversion above would put the mark in the wrong place.
    screen.appendLines(ConsoleLinesUtf8(QString(QStringLiteral("ünter\n") + error)));
    screen.markError(int(error.size()));
    screen.flush();
    EXPECT_EQ(errorText(editor), error);
    EXPECT_EQ(editor.text(3), error);
}

TEST(CmdScreen, TheConsoleKeepsTheEditorsSettings)
{
    // The settings are made before the screen is built, so a constructor that changed them would
    // show up below.
    SyntaxEditor editor;
    editor.setUtf8(true);
    editor.setTabWidth(4);
    editor.setEolMode(QsciScintilla::EolUnix);
    editor.setReadOnly(true);
    CmdScreen screen(editor);
    EXPECT_TRUE(editor.isUtf8());
    EXPECT_EQ(editor.tabWidth(), 4);
    EXPECT_EQ(editor.eolMode(), QsciScintilla::EolUnix);
    screen.appendLines(ConsoleLinesUtf8(QStringLiteral("é\tx")));
    screen.flush();
    EXPECT_TRUE(editor.isReadOnly()); // output is written all the same
    EXPECT_EQ(editor.text(), QStringLiteral("é\tx"));
}

TEST(CmdScreen, LargeAndSmallWritesFromAnotherThreadKeepTheirOrder)
{
    SyntaxEditor editor;
    CmdScreen screen(editor);
    QString page;
    for (int row = 0; row < 20000; ++row)
        page += QStringLiteral("row %1 ü\n").arg(row);
    // The page loses its final line feed so that it ends like the short lines, and the breaks
    // between entries come from the appends alone.
    page.chop(1);
    QStringList expected;
    // Three rounds of 100 short lines and one large page alternate, so a large write that overtook
    // small ones would show in the text. The thread only reads the page, which no longer changes.
    std::unique_ptr<QThread> writer(QThread::create([&] {
        for (int step = 0; step < 3; ++step) {
            for (int line = 0; line < 100; ++line)
                screen.appendLines(ConsoleLinesUtf8(QStringLiteral("line %1.%2").arg(step).arg(line)));
            screen.appendLines(ConsoleLinesUtf8(page));
        }
    }));
    for (int step = 0; step < 3; ++step) {
        for (int line = 0; line < 100; ++line)
            expected.append(QStringLiteral("line %1.%2").arg(step).arg(line));
        expected.append(page);
    }
    writer->start();
    // Batches are applied while the writer still writes.
    while (!writer->isFinished())
        screen.flush();
    writer->wait();
    // The writer can queue its last text between the loop's final flush and its own end, so one
    // more flush is needed before comparing.
    screen.flush();
    EXPECT_EQ(editor.text(), expected.join(u'\n'));
}

} // namespace
