/*
 * Checks the editor's text commands at two levels: CamelCase and PrepareLoggingSnippet as plain
 * string functions, and snippet insertion and formatting on a real QsciScintilla. The editor tests
 * compare the whole text afterwards, so damage outside the edited range shows up too.
 */
#include "core/json/FormatJson.h"
#include "core/text/XmlFormat.h"
#include "platform/editor/Scintilla.h"
#include "shell/mainwindow/EditorCommands.h"

#include <gmock/gmock.h>

namespace {

TEST(EditorCommands, CamelCaseStartsWordsAfterBlanksBreaksAndUnderscores)
{
    // Only blanks, tabs, line breaks and underscores start a new word; dots and brackets don't, so
    // x.y(z) changes in its first letter alone.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("EMPLOYEE_ID first_name"), QStringLiteral("Employee_Id First_Name")},
        {QStringLiteral("a\tb\r\nc"), QStringLiteral("A\tB\r\nC")},
        {QStringLiteral("x.y(z)"), QStringLiteral("X.y(z)")},
        {QString(), QString()},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(EditorCommands::CamelCase(input), expected) << input.toStdString();
}

TEST(EditorCommands, LoggingSnippetPutsTheCaretAtTheFirstMarker)
{
    struct Case
    {
        QString snippet;
        QString text;
        int caret;
    };
    // The caret counts characters before the first marker, 5 for "log('". Later markers are just
    // removed, and without a marker the caret goes to the end, here 24.
    const Case cases[] = {
        {QStringLiteral("log('<cursor>');"), QStringLiteral("log('');"), 5},
        {QStringLiteral("a<cursor>b<cursor>c"), QStringLiteral("abc"), 1},
        {QStringLiteral("dbms_output.put_line(x);"), QStringLiteral("dbms_output.put_line(x);"), 24},
    };
    for (const Case &c : cases) {
        const EditorCommands::LoggingSnippet prepared = EditorCommands::PrepareLoggingSnippet(c.snippet);
        EXPECT_EQ(prepared.text, c.text);
        EXPECT_EQ(prepared.caretOffset, c.caret) << c.snippet.toStdString();
    }
}

TEST(EditorCommands, InsertedSnippetLeavesTheCaretInsideItEvenAfterWideCharacters)
{
    QsciScintilla editor;
    editor.setUtf8(true);
    editor.setText(QStringLiteral("äö\n"));
    editor.setCursorPosition(0, 1); // after "ä", two bytes in the document
    // The marker sits 2 characters into the snippet but 3 bytes in UTF-8, so mixing the two units
    // would misplace the caret.
    EditorCommands::InsertLoggingSnippet(editor, QStringLiteral("ü(<cursor>)"));
    EXPECT_EQ(editor.text(), QStringLiteral("äü()ö\n"));
    int line = -1, index = -1;
    editor.getCursorPosition(&line, &index);
    EXPECT_EQ(editor.text(line).left(index), QStringLiteral("äü("));
}

TEST(EditorCommands, FormattersReplaceTheSelectionOrTheTextAndLeaveBadInputAlone)
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("<a><b>1</b></a>"));
    EditorCommands::ApplyFormatter(editor, FormatXMLText);
    EXPECT_EQ(editor.text(), QStringLiteral("<a>\n  <b>1</b>\n</a>"));

    // The array is never closed, so the formatter fails and the text must stay exactly as typed.
    editor.setText(QStringLiteral("{\"k\": [1, 2}"));
    EditorCommands::ApplyFormatter(editor, FormatJson);
    EXPECT_EQ(editor.text(), QStringLiteral("{\"k\": [1, 2}"));

    editor.setText(QStringLiteral("x <a><b/></a> y"));
    // Columns 2 to 13 cover just the XML element; the x and y around it must survive.
    editor.setSelection(0, 2, 0, 13);
    EditorCommands::ApplyFormatter(editor, FormatXMLText);
    EXPECT_EQ(editor.text(), QStringLiteral("x <a>\n  <b/>\n</a> y"));
}

} // namespace
