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
    for (int offset = 0; offset < text.size(); ++offset) {
        if (editor.hasRangeStyle(CmdScreen::errorStyle(), offset))
            marked += text.at(offset);
    }
    return marked;
}

TEST(CmdScreen, AppliesTheQueuedWritesInOrder)
{
    SyntaxEditor editor;
    CmdScreen screen(editor);
    screen.appendLines(ConsoleLinesUtf8(QStringLiteral("first\r\nsecond\rthird")));
    screen.appendLines(ConsoleLinesUtf8(QStringLiteral("SQL> ")));
    screen.replaceLastLine(QStringLiteral("SQL> select 'é' from dual;"));
    screen.appendLines(ConsoleLinesUtf8(QString()));
    // Marked by characters, not by the UTF-8 bytes the editor keeps.
    const QString error = QStringLiteral("ORA-00942: таблица не найдена");
    screen.appendLines(ConsoleLinesUtf8(error));
    screen.markError(int(error.size()));
    screen.flush();
    EXPECT_EQ(editor.text(), QStringLiteral("first\nsecond\nthird\nSQL> select 'é' from dual;\n\n") + error);
    EXPECT_EQ(errorText(editor), error);

    screen.clear();
    screen.appendLines(ConsoleLinesUtf8(QStringLiteral("after clear")));
    screen.flush();
    EXPECT_EQ(editor.text(), QStringLiteral("after clear"));
    EXPECT_EQ(errorText(editor), QString());
}

TEST(CmdScreen, LargeAndSmallWritesFromAnotherThreadKeepTheirOrder)
{
    SyntaxEditor editor;
    CmdScreen screen(editor);
    QString page;
    for (int row = 0; row < 20000; ++row)
        page += QStringLiteral("row %1 ü\n").arg(row);
    page.chop(1);
    QStringList expected;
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
    screen.flush();
    EXPECT_EQ(editor.text(), expected.join(u'\n'));
}

} // namespace
