#include "PlsqlFixture.h"

#include "platform/editor/PlsqlSciLexer.h"
#include "platform/editor/SyntaxEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLocale>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

using Sci = QsciScintillaBase;

// Text with characters of one, two, three and four UTF-8 bytes (the last two UTF-16 units).
const QString kMixed = QStringLiteral("-- Größe €\nx := 'ä😀';\n  y 😀 z");

TEST(EditorOffsetsTest, CharacterOffsetsAndBytePositionsRoundTrip)
{
    SyntaxEditor editor;
    editor.setText(kMixed);
    const QByteArray utf8 = kMixed.toUtf8();
    for (int offset = 0; offset <= kMixed.size(); ++offset) {
        if (offset < kMixed.size() && kMixed[offset].isLowSurrogate())
            continue; // no position inside a character
        const long position = positionFromCharOffset(editor, offset);
        EXPECT_EQ(position, long(kMixed.left(offset).toUtf8().size())) << offset;
        EXPECT_EQ(charOffsetFromPosition(editor, position), offset);
    }
    EXPECT_EQ(positionFromCharOffset(editor, int(kMixed.size()) + 10), long(utf8.size()));

    const int z = int(kMixed.indexOf(u'z'));
    const LineColumn lineColumn = lineColumnFromCharOffset(editor, z);
    EXPECT_EQ(lineColumn.line, 3);
    EXPECT_EQ(lineColumn.column, 8); // "  y 😀 " is seven UTF-16 units
    EXPECT_EQ(charOffsetFromLineColumn(editor, lineColumn), z);
    EXPECT_EQ(charOffsetFromLineColumn(editor, {3, 99}), int(kMixed.size())); // clamped to the line
}

// Every token's bytes carry the style of its kind, so colours and "inside a comment or string"
// answers agree, non-ASCII text included; edits through the editor keep the analysis in step.
TEST(PlsqlSciLexerTest, StylesFollowTheTokensThroughEdits)
{
    PlsqlFixture fixture;
    SyntaxEditor editor;
    editor.setSyntaxLanguage(SyntaxLanguage::Plsql, &fixture.definition);
    editor.setText(kMixed);
    const auto checkStyles = [&editor] {
        PlsqlAnalysis &analysis = *editor.analysis();
        ASSERT_EQ(analysis.text(), editor.text());
        editor.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
        for (const PlsqlToken &token : analysis.tokens()) {
            for (int offset : {token.start, token.end() - 1}) {
                if (analysis.text()[offset].isLowSurrogate())
                    --offset;
                EXPECT_EQ(editor.SendScintilla(Sci::SCI_GETSTYLEAT, positionFromCharOffset(editor, offset)),
                          long(styleOfKind(token.kind)))
                    << token.textIn(analysis.text()).toString().toStdString();
            }
        }
    };
    checkStyles();
    editor.insertAt(QStringLiteral("'€ "), 1, 2); // opens a string to the end of the text
    checkStyles();
    const long from = positionFromCharOffset(editor, 13);
    editor.SendScintilla(Sci::SCI_DELETERANGE, from, positionFromCharOffset(editor, 17) - from);
    checkStyles();
    editor.SendScintilla(Sci::SCI_UNDO);
    editor.SendScintilla(Sci::SCI_UNDO);
    checkStyles();
    EXPECT_EQ(editor.text(), kMixed);
}

TEST(PlsqlSciLexerTest, RoutinesFoldAndFoldedParenthesesShowTheirText)
{
    PlsqlFixture fixture;
    SyntaxEditor editor;
    editor.setSyntaxLanguage(SyntaxLanguage::Plsql, &fixture.definition);
    editor.setText(QStringLiteral("package body k is\n"           // 0
                                  "  procedure p(a number,\n"     // 1
                                  "              b number) is\n"  // 2
                                  "  begin\n"                     // 3
                                  "    null;\n"                   // 4
                                  "  end;\n"                      // 5
                                  "end;\n/\n"));                  // 6, 7
    editor.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    const auto level = [&editor](long line) { return editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, line); };
    const long base = Sci::SC_FOLDLEVELBASE;
    EXPECT_EQ(level(0), base | Sci::SC_FOLDLEVELHEADERFLAG);
    EXPECT_EQ(level(1), (base + 1) | Sci::SC_FOLDLEVELHEADERFLAG);
    EXPECT_EQ(level(2), base + 3);
    EXPECT_EQ(level(3), (base + 2) | Sci::SC_FOLDLEVELHEADERFLAG);
    EXPECT_EQ(level(4), base + 3);
    EXPECT_EQ(level(6), base + 1);
    auto *lexer = static_cast<PlsqlSciLexer *>(editor.lexer());
    EXPECT_EQ(lexer->foldText(1), QStringLiteral("procedure p ..."));

    editor.toggleFoldAt(1);
    EXPECT_FALSE(editor.SendScintilla(Sci::SCI_GETLINEVISIBLE, 2L));
    EXPECT_TRUE(editor.SendScintilla(Sci::SCI_GETLINEVISIBLE, 6L));
}

TEST(SyntaxEditorTest, EnterAfterAnOpenedBlockAddsItsClosingText)
{
    PlsqlFixture fixture;
    fixture.definition.setKeywordCase(KeywordCase::Lower);
    SyntaxEditor editor;
    editor.setSyntaxLanguage(SyntaxLanguage::Plsql, &fixture.definition);
    editor.setText(QStringLiteral("begin\n  if x > 1 then"));
    editor.setCursorPosition(1, 15);
    editor.SendScintilla(Sci::SCI_NEWLINE);
    EXPECT_EQ(editor.text(), QStringLiteral("begin\n  if x > 1 then\n\n  end if;"));
    editor.SendScintilla(Sci::SCI_NEWLINE); // the block is closed now: nothing more
    EXPECT_EQ(editor.text().count(QStringLiteral("end if;")), 1);
}

TEST(SyntaxEditorTest, MarksBookmarksAndBreakpointsByLineAndOffset)
{
    SyntaxEditor editor;
    editor.setText(QStringLiteral("ä := 1;\nselect 1 from dual;\nnull;"));
    editor.applyRangeStyle(QStringLiteral("StyleSQLTextError"), 1, 3);
    EXPECT_TRUE(editor.hasRangeStyle(QStringLiteral("StyleSQLTextError"), 2));
    EXPECT_FALSE(editor.hasRangeStyle(QStringLiteral("StyleSQLTextError"), 3));
    EXPECT_FALSE(editor.hasRangeStyle(QStringLiteral("StyleColorMark"), 2));
    editor.clearRangeStyle(QStringLiteral("StyleSQLTextError"));
    EXPECT_FALSE(editor.hasRangeStyle(QStringLiteral("StyleSQLTextError"), 2));

    editor.setBookmark(3, 2);
    editor.setBookmark(3, 3); // a bookmark lives on one line
    EXPECT_EQ(editor.bookmarkLine(3), 3);
    EXPECT_EQ(editor.bookmarkLine(4), -1);
    editor.setBreakpoint(1, true);
    editor.setBreakpoint(3, true);
    editor.setBreakpoint(1, false);
    EXPECT_EQ(editor.breakpointLines(), QList<int>({3}));
}

// A line holds one debugger mark; the stopping and current lines read white on their colour.
TEST(SyntaxEditorTest, DebugLineMarksReplaceEachOtherAndPaintTheLinesText)
{
    using LineMark = SyntaxEditor::LineMark;
    SyntaxEditor editor;
    editor.setText(QStringLiteral("begin\n  a := 1;\n  b := 2;\nend;"));
    const auto whiteText = [&editor](int line) {
        return editor.SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, 17L, long(editor.positionFromLineIndex(line, 3))) != 0;
    };
    const struct
    {
        LineMark mark;
        bool white;
    } cases[] = {{LineMark::CurrentLine, true},
                 {LineMark::CurrentBreakpointLine, true},
                 {LineMark::BreakpointLine, true},
                 {LineMark::InactiveBreakpointLine, false},
                 {LineMark::None, false}};
    for (const auto &c : cases) {
        editor.setLineMark(1, c.mark);
        EXPECT_EQ(editor.lineMark(1), c.mark) << int(c.mark);
        EXPECT_EQ(whiteText(1), c.white) << int(c.mark);
    }
    editor.setLineMark(1, LineMark::BreakpointLine);
    editor.setLineMark(2, LineMark::CurrentLine);
    editor.clearLineMarks();
    for (int line = 0; line < editor.lines(); ++line) {
        EXPECT_EQ(editor.lineMark(line), LineMark::None) << line;
        EXPECT_FALSE(whiteText(line)) << line;
    }
}

TEST(SyntaxEditorTest, BulkEditsAnalyseOnceAtTheEnd)
{
    PlsqlFixture fixture;
    SyntaxEditor editor;
    editor.setSyntaxLanguage(SyntaxLanguage::Plsql, &fixture.definition);
    editor.setText(QStringLiteral("null;"));
    editor.analysis()->complete();
    editor.beginBulkEdit();
    editor.insertAt(QStringLiteral("begin\n"), 0, 0);
    editor.append(QStringLiteral("\nend;"));
    EXPECT_FALSE(editor.analysis()->isComplete());
    editor.endBulkEdit();
    EXPECT_EQ(PlsqlFixture::describe(*editor.analysis()), QStringList({"begin: begin..;"}));
}

// On a line of megabytes the editor's conversions count in its own buffer; runs of other than ASCII
// characters anywhere in the line must still come out as Scintilla counts them.
TEST(EditorOffsetsTest, OffsetsOnALongLineCountEveryCharacterAsShortLinesDo)
{
    const QString filler = QStringLiteral("abc, ").repeated(1200);
    const QString line = filler + QStringLiteral("Größe € 😀") + filler + QStringLiteral("😀😀x") + filler;
    const QString text = QStringLiteral("-- ä\n") + line + QStringLiteral("\nend");
    SyntaxEditor editor;
    editor.setText(text);
    for (const int offset : {5, 6006, 6009, 6013, 6015, 6016, 12015, 12017, 12019, 12020, 15000,
                             int(text.size()) - 4, int(text.size())}) {
        ASSERT_FALSE(text[offset - 1].isHighSurrogate()) << "a fixture offset inside a character: " << offset;
        const long position = positionFromCharOffset(editor, offset);
        EXPECT_EQ(position, long(text.left(offset).toUtf8().size())) << offset;
        EXPECT_EQ(charOffsetFromPosition(editor, position), offset);
    }
    const long lineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 1L);
    EXPECT_EQ(charCount(editor, lineStart, editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, 1L)), int(line.size()));
}

// A line too long to lay out shows its beginning: the rest keeps its text in an invisible style from
// the moment it is inserted (before the editor lays the line out for the caret), and a note below the
// line says so. Lines of ordinary length keep their token colours and no note.
TEST(PlsqlSciLexerTest, ALongLineShowsItsBeginningAndKeepsItsWholeText)
{
    PlsqlFixture fixture;
    SyntaxEditor editor;
    editor.setSyntaxLanguage(SyntaxLanguage::Plsql, &fixture.definition);
    editor.setText(QStringLiteral("select 1 from dual;\n"));
    // The euro sign's three bytes straddle the cut.
    const QString head = QStringLiteral("select n from t where ") + QString(int(LongLineTails::kShownBytes) - 23, u' ');
    const QString longLine = head + QStringLiteral("€ and n in (") + QStringLiteral("1, ").repeated(4000) + u"2)";
    editor.insertAt(longLine, 1, 0);
    const long lineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 1L);
    const long lineEnd = editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, 1L);
    const long euro = lineStart + long(head.size());
    const auto styleAt = [&editor](long position) { return int(editor.SendScintilla(Sci::SCI_GETSTYLEAT, position)); };
    const int hidden = styleAt(lineEnd - 1);
    EXPECT_GE(hidden, kLexerStyleCount) << "hidden as soon as it is inserted";
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_STYLEGETVISIBLE, long(hidden)), 0L);
    EXPECT_EQ(styleAt(euro), styleAt(euro + 2)) << "no character is cut in two";

    editor.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    EXPECT_EQ(editor.text(), QStringLiteral("select 1 from dual;\n") + longLine);
    EXPECT_EQ(styleAt(lineStart), int(LexerStyleId::ReservedWord)) << "the shown part keeps its colours";
    EXPECT_EQ(styleAt(lineStart + 7), int(LexerStyleId::Identifier));
    EXPECT_EQ(styleAt(lineEnd - 2), hidden);
    EXPECT_EQ(styleAt(7), int(LexerStyleId::Number)) << "ordinary lines are styled as before";
    EXPECT_TRUE(editor.annotation(1).contains(QLocale().toString(int(longLine.size())))) << editor.annotation(1).toStdString();
    EXPECT_TRUE(editor.annotation(0).isEmpty());

    // Cut back to an ordinary length, the line shows and colours all it has.
    const long cutFrom = lineStart + 100;
    editor.SendScintilla(Sci::SCI_DELETERANGE, cutFrom, lineEnd - 2 - cutFrom);
    editor.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    EXPECT_EQ(styleAt(editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, 1L) - 1), int(LexerStyleId::Symbol));
    EXPECT_TRUE(editor.annotation(1).isEmpty());
    // Undone, it is long again at once.
    editor.SendScintilla(Sci::SCI_UNDO);
    EXPECT_EQ(styleAt(lineEnd - 1), hidden);
    EXPECT_FALSE(editor.annotation(1).isEmpty());

    // Another language's lexer may use the style: it shows again, and the note goes.
    editor.setSyntaxLanguage(SyntaxLanguage::Java);
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_STYLEGETVISIBLE, long(hidden)), 1L);
    EXPECT_TRUE(editor.annotation(1).isEmpty());
}

// The editor component counts hidden text as protected and refuses to delete it: keys and commands
// that delete or replace it must still do so, or a paste over the whole text would add the new
// statement beside the old one.
TEST(PlsqlSciLexerTest, EditsThroughTheKeyboardReachTheHiddenPartOfALongLine)
{
    PlsqlFixture fixture;
    const QString longLine = QStringLiteral("select n from t where n in (") + QStringLiteral("1, ").repeated(5000) + u"2)";
    const QKeySequence selectAll(Qt::CTRL | Qt::Key_A);
    const struct
    {
        const char *name;
        std::function<void(SyntaxEditor &)> edit;
        QString expected;
    } cases[] = {
        {"type over all", [&](SyntaxEditor &e) { QTest::keySequence(&e, selectAll); QTest::keyClicks(&e, QStringLiteral("x")); },
         QStringLiteral("x")},
        {"paste over all", [&](SyntaxEditor &e) { QTest::keySequence(&e, selectAll); QTest::keySequence(&e, QKeySequence::Paste); },
         QStringLiteral("select 1 from dual")},
        {"menu paste over all", [](SyntaxEditor &e) { e.selectAll(); e.paste(); }, QStringLiteral("select 1 from dual")},
        {"delete all", [&](SyntaxEditor &e) { QTest::keySequence(&e, selectAll); QTest::keyClick(&e, Qt::Key_Delete); }, QString()},
        {"backspace at the end", [](SyntaxEditor &e) { QTest::keyClick(&e, Qt::Key_Backspace); }, longLine.chopped(1)},
        {"cut all", [&](SyntaxEditor &e) { QTest::keySequence(&e, selectAll); QTest::keySequence(&e, QKeySequence::Cut); }, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::clipboard()->setText(QStringLiteral("select 1 from dual"));
        SyntaxEditor editor;
        editor.setSyntaxLanguage(SyntaxLanguage::Plsql, &fixture.definition);
        editor.setText(longLine);
        editor.setCaretOffset(int(longLine.size()));
        c.edit(editor);
        EXPECT_EQ(editor.text(), c.expected);
        editor.SendScintilla(Sci::SCI_UNDO);
        EXPECT_EQ(editor.text(), longLine) << "one undo step";
    }
    EXPECT_EQ(QApplication::clipboard()->text(), longLine) << "the last case's cut";
}

// A selection in PL/SQL shows on navy; switching the language back gives the platform's colours again.
TEST(SyntaxEditorTest, PlsqlMarksTheSelectedBlockOnNavy)
{
    PlsqlFixture fixture;
    SyntaxEditor editor;
    editor.resize(400, 120);
    editor.setText(QStringLiteral("select employee_id from employees;"));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const auto navyPixels = [&editor](bool selected) {
        if (selected)
            editor.selectAll();
        else
            editor.selectAll(false);
        const QImage image = editor.grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += QColor(image.pixel(x, y)) == QColor(0x00, 0x00, 0x80);
        return count;
    };
    editor.setSyntaxLanguage(SyntaxLanguage::Plsql, &fixture.definition);
    // The text itself is navy in PL/SQL: the selection must add a whole background of it.
    EXPECT_GT(navyPixels(true), navyPixels(false) + 500);
    editor.setSyntaxLanguage(SyntaxLanguage::None, nullptr);
    EXPECT_LT(navyPixels(true), 50);
}

TEST(SyntaxEditorTest, LanguageByFileExtension)
{
    EXPECT_EQ(syntaxLanguageForExtension(u"PCK"), SyntaxLanguage::Plsql);
    EXPECT_EQ(syntaxLanguageForExtension(u"groovy"), SyntaxLanguage::Java);
    EXPECT_EQ(syntaxLanguageForExtension(u"htm"), SyntaxLanguage::Html);
    EXPECT_EQ(syntaxLanguageForExtension(u"txt"), SyntaxLanguage::None);
}

} // namespace
