/*
 * Tests the value editor and the XML editor as windows. The value editor shows one working copy on
 * several pages: an edit made on one page is handed on when another page is shown, and OK accepts
 * the result. The tests use the pages and menu methods directly and look at the shown text, the
 * bytes in the value and the messages caught by the fixture. Further tests cover RTF, printing the
 * hex page, refused HTML resources, the lexer menu and the XML formatter.
 */
#include "core/messages/Messages.h"
#include "core/text/XmlFormat.h"
#include "platform/editor/SyntaxEditor.h"
#include "shell/dialogs/SharedFileDialog.h"
#include "sqlwindows/valueeditor/HexBytesModel.h"
#include "sqlwindows/valueeditor/RtfDocument.h"
#include "sqlwindows/valueeditor/SafeHtmlView.h"
#include "sqlwindows/valueeditor/ScriptLexers.h"
#include "sqlwindows/valueeditor/TFrmValueEditor.h"
#include "sqlwindows/valueeditor/TFrmXMLEditor.h"
#include "sqlwindows/valueeditor/ValueImagePage.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QTableView>
#include <QFile>
#include <QLocale>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QProcess>
#include <QPrinter>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class ValueEditorFormTest : public ::testing::Test
{
protected:
    // Catches messages in place of showing them: a box would wait for a click and stop the run.
    // Every message is answered with OK.
    void SetUp() override
    {
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            return int(mrOk);
        });
    }
    // The handler holds a pointer to this fixture, so it has to go before the fixture does.
    void TearDown() override { Messages::install({}); }

    // An editor on `bytes` shown on its first page.
    std::unique_ptr<TFrmValueEditor> open(const QByteArray &bytes, bool tryPicture = false)
    {
        // The fixture owns the value and the form works on it, so a test can read it after OK. A
        // further call replaces it; checks on the value therefore concern the editor opened last.
        value = std::make_unique<EditedValue>(QVariant(bytes), true);
        auto form = std::make_unique<TFrmValueEditor>(*value);
        form->Prepare(tryPicture);
        return form;
    }

    QStringList messages;
    // The value of the editor opened last.
    std::unique_ptr<EditedValue> value;
};

QByteArray pngOf(QSize size)
{
    // A new QImage has undefined pixels, hence the fill before it is saved.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open before the image is saved; it writes straight into the byte array.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Leads one value through the pages in turn. The text, HEX and script pages must show the edits
// made so far, and a change made in the HTML viewer must not reach the value.
TEST_F(ValueEditorFormTest, AnEditOnOnePageShowsOnTheNextAndViewsWriteNothing)
{
    auto form = open(QByteArray("abc"));
    EXPECT_EQ(form->currentPage(), TFrmValueEditor::TSText);
    EXPECT_EQ(form->charsCountText(), QStringLiteral("3 chars"));

    form->showPage(TFrmValueEditor::TSHEX);
    EXPECT_EQ(form->HexModel().bytes(), QByteArray("abc"));
    // Column 1 is the second byte, and 7a is the letter z, so abc becomes azc. The next two calls
    // must be refused: xyz is not a hex number, and column 5 lies past the end of three bytes.
    ASSERT_TRUE(form->HexModel().setData(form->HexModel().index(0, 1), QStringLiteral("7a"), Qt::EditRole));
    EXPECT_FALSE(form->HexModel().setData(form->HexModel().index(0, 2), QStringLiteral("xyz"), Qt::EditRole));
    EXPECT_FALSE(form->HexModel().setData(form->HexModel().index(0, 5), QStringLiteral("00"), Qt::EditRole));
    form->showPage(TFrmValueEditor::TSText);
    EXPECT_EQ(form->SynMemoText().text(), QStringLiteral("azc"));
    form->SynMemoText().append(QStringLiteral("ü"));
    form->showPage(TFrmValueEditor::TSHEX);
    EXPECT_EQ(form->HexModel().bytes(), QByteArray("azc\xC3\xBC"));
    // The count is of bytes: three letters and the two bytes of the ü make five.
    EXPECT_EQ(form->charsCountText(), QStringLiteral("5 chars"));

    form->showPage(TFrmValueEditor::TSRTF);
    EXPECT_EQ(form->RichEdit1().toPlainText(), QStringLiteral("azcü"));
    EXPECT_FALSE(form->RichEdit1().isReadOnly());
    form->showPage(TFrmValueEditor::TSHTML);
    form->HtmlViewer().setHtml(QStringLiteral("<b>changed in the viewer</b>"));
    form->showPage(TFrmValueEditor::TSImage);
    form->showPage(TFrmValueEditor::TSScript);
    // The script page comes after the HTML and image pages and still shows the text from before
    // them.
    EXPECT_EQ(form->SMScript().text(), QStringLiteral("azcü"));
    form->OKClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(value->bytes, QByteArray("azc\xC3\xBC"));
}

TEST_F(ValueEditorFormTest, PicturesOpenOnTheImagePageFromTheHeaderSizeOn)
{
    const QByteArray png = pngOf({30, 10});
    ASSERT_GE(png.size(), 66);
    // Passing true asks the editor to try the value as a picture. Bytes that are none, and an
    // empty value, must fall back to the text page.
    auto form = open(png, true);
    EXPECT_EQ(form->currentPage(), TFrmValueEditor::TSImage);
    EXPECT_EQ(form->ImagePage().infoText(), QStringLiteral(" PNG  30 x 10"));
    EXPECT_EQ(form->charsCountText(), QStringLiteral("%1 chars").arg(png.size()));

    auto text = open(QByteArray("not a picture"), true);
    EXPECT_EQ(text->currentPage(), TFrmValueEditor::TSText);

    auto empty = open(QByteArray(), true);
    EXPECT_EQ(empty->currentPage(), TFrmValueEditor::TSText);
    EXPECT_EQ(empty->charsCountText(), QStringLiteral("0 chars"));
}

// The character format at the first occurrence of `word` in the rich page.
QTextCharFormat formatAt(const QTextEdit &edit, const QString &word)
{
    QTextCursor cursor(edit.document());
    // QTextCursor gives the format of the character before its position, so the cursor stands one
    // past the first letter of the word.
    cursor.setPosition(edit.toPlainText().indexOf(word) + 1);
    return cursor.charFormat();
}

// An RTF value shows with its formatting; typed text is written back as RTF that keeps the formatting
// and the edit, and a value that was only looked at is not changed.
TEST_F(ValueEditorFormTest, RichTextShowsItsFormattingAndAnEditIsWrittenBackAsRichText)
{
    // Carries one of each format checked below: a font, a size, bold, a colour and a centred
    // paragraph, followed by a plain one.
    const QByteArray rtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                         "\\pard\\qc\\f0\\fs28 {\\b Bold} and {\\cf1 red}\\par\r\n\\pard plain}");
    // First only a look: the RTF page is opened and left again without typing. Rewriting the RTF
    // at that point would change the bytes even though the text stayed the same.
    auto looked = open(rtf);
    looked->showPage(TFrmValueEditor::TSRTF);
    EXPECT_FALSE(looked->RichEdit1().isReadOnly());
    // The form is never shown, so the note is asked whether it would be visible within it.
    EXPECT_FALSE(looked->rtfNote().isVisibleTo(looked.get()));
    looked->showPage(TFrmValueEditor::TSText);
    looked->OKClick();
    EXPECT_FALSE(value->isChanged());

    auto form = open(rtf);
    form->showPage(TFrmValueEditor::TSRTF);
    QTextEdit &rich = form->RichEdit1();
    EXPECT_EQ(rich.toPlainText(), QStringLiteral("Bold and red\nplain"));
    EXPECT_EQ(formatAt(rich, QStringLiteral("Bold")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(rich, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(rich.document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The caret is put at the end so that the typed text follows the last word.
    QTextCursor end(rich.document());
    end.movePosition(QTextCursor::End);
    rich.setTextCursor(end);
    QTest::keyClicks(&rich, QStringLiteral(" typed"));
    // Leaving the page lets the edit be turned back into RTF before OK.
    form->showPage(TFrmValueEditor::TSText);
    form->OKClick();
    ASSERT_TRUE(value->isChanged());
    ASSERT_TRUE(value->bytes.startsWith("{\\rtf1")) << value->bytes.toStdString();

    // The written RTF is read into a fresh document, because its wording may differ from the
    // source while its formatting must not.
    QTextDocument back;
    EXPECT_TRUE(ReadRtfDocument(value->bytes, back).keepable);
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Bold and red\nplain typed"));
    QTextCursor bold(&back);
    // Position 2 follows the second letter of Bold and so gives the format of that word.
    bold.setPosition(2);
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    // RTF counts font sizes in half points, so fs28 is 14 points.
    EXPECT_EQ(bold.charFormat().fontPointSize(), 14.0);
    EXPECT_EQ(bold.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    QTextCursor red(&back);
    red.setPosition(back.toPlainText().indexOf(QStringLiteral("red")) + 1);
    EXPECT_EQ(red.charFormat().foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(back.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// RTF the editor cannot keep opens read-only with a note; a value that is no RTF is plain text there.
TEST_F(ValueEditorFormTest, RichTextItCannotKeepIsReadOnlyAndPlainTextStaysPlain)
{
    // Each case has one thing that would be lost on writing back, and the word the note must
    // contain to name it.
    const struct
    {
        const char *rtf;
        const char *what;
    } cases[] = {
        {"{\\rtf1 a{\\pict\\pngblip 89504e47}b}", "pictures"},
        {"{\\rtf1 \\trowd\\cellx1000 a\\cell\\row}", "tables"},
        {"{\\rtf1{\\stylesheet{\\s1 Heading;}}\\s1 a}", "styles"},
        {"{\\rtf1 \\strike a}", "formatting"},
    };
    for (const auto &c : cases) {
        auto form = open(QByteArray(c.rtf));
        form->showPage(TFrmValueEditor::TSRTF);
        EXPECT_TRUE(form->RichEdit1().isReadOnly()) << c.rtf;
        EXPECT_TRUE(form->rtfNote().isVisibleTo(form.get())) << c.rtf;
        EXPECT_TRUE(form->rtfNote().text().contains(QString::fromLatin1(c.what))) << form->rtfNote().text().toStdString();
    }

    // Braces and backslashes alone do not make RTF: the text is shown literally and may be edited.
    auto plain = open(QByteArray("{not rtf} \\b text"));
    plain->showPage(TFrmValueEditor::TSRTF);
    EXPECT_EQ(plain->RichEdit1().toPlainText(), QStringLiteral("{not rtf} \\b text"));
    EXPECT_FALSE(plain->RichEdit1().isReadOnly());
    // The caret is still at the start, so the x goes in front. The value must come back as plain
    // bytes with no RTF header added.
    QTest::keyClicks(&plain->RichEdit1(), QStringLiteral("x"));
    plain->showPage(TFrmValueEditor::TSText);
    plain->OKClick();
    EXPECT_EQ(value->bytes, QByteArray("x{not rtf} \\b text"));
}

// OK must act as Cancel here, so the caller sees Rejected and does not go on to save.
TEST_F(ValueEditorFormTest, ReadOnlyEditorClosesAsCancelAndKeepsTheValue)
{
    auto form = open(QByteArray("keep"));
    form->SetReadOnly(true);
    EXPECT_TRUE(form->SynMemoText().isReadOnly());
    EXPECT_FALSE(form->HexModel().flags(form->HexModel().index(0, 0)) & Qt::ItemIsEditable);
    form->OKClick();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(value->isChanged());
}

TEST_F(ValueEditorFormTest, FormattersWorkOnTheTextPagesOnly)
{
    auto form = open(QByteArray("<a><b>1</b></a>"));
    form->FormatXml();
    EXPECT_EQ(form->SynMemoText().text(), QStringLiteral("<a>\n  <b>1</b>\n</a>"));

    form->SynMemoText().setText(QStringLiteral("<a><b></a>"));
    // The b element is not closed, so the text must be left exactly as it was, and the message
    // must say where the parser stopped.
    form->FormatXml();
    EXPECT_EQ(form->SynMemoText().text(), QStringLiteral("<a><b></a>"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Line 1, column"))) << messages.last().toStdString();

    form->showPage(TFrmValueEditor::TSScript);
    form->SMScript().setText(QStringLiteral("{\"k\":[1,2]}"));
    form->FormatJsonText();
    EXPECT_EQ(form->SMScript().text(), QStringLiteral("{\n  \"k\": [\n    1,\n    2\n  ]\n}"));
    form->SMScript().setText(QStringLiteral("{\"k\":"));
    // The value after the colon is lacking. Unlike broken XML, this leaves the count of messages
    // at one.
    form->FormatJsonText();
    EXPECT_EQ(form->SMScript().text(), QStringLiteral("{\"k\":"));
    EXPECT_EQ(messages.size(), 1); // invalid JSON says nothing

    form->showPage(TFrmValueEditor::TSHTML);
    // On a page other than Text or Script nothing is formatted, and a message says which pages to
    // choose.
    form->FormatXml();
    EXPECT_EQ(messages.last(), QStringLiteral("Please choose Text or Script tab for format."));
}

TEST_F(ValueEditorFormTest, OpenSaveAndClearGoThroughTheWorkingCopy)
{
    QTemporaryDir dir;
    auto form = open(QByteArray("old"));
    const QString file = dir.filePath(QStringLiteral("v.bin"));
    form->SynMemoText().setText(QStringLiteral("saved ✓"));
    // Saves what was typed on the current page, although no other page has been shown since.
    form->SaveToFile(file);
    form->ClearValue();
    EXPECT_TRUE(form->SynMemoText().text().isEmpty());
    form->showPage(TFrmValueEditor::TSHEX);
    EXPECT_TRUE(form->HexModel().bytes().isEmpty());
    // Loading while the HEX page is open must refresh that page at once. The value holds the new
    // bytes as well, before OK is clicked.
    form->LoadFromFile(file);
    EXPECT_EQ(form->HexModel().bytes(), QStringLiteral("saved ✓").toUtf8());
    EXPECT_EQ(value->bytes, QStringLiteral("saved ✓").toUtf8());
}

// The value and XML editors' Open and Save As use the program's file dialog, which the program knows
// is showing (the main window then holds its own checks back).
TEST_F(ValueEditorFormTest, OpenAndSaveAsUseTheProgramsFileDialog)
{
    auto form = open(QByteArray("value"));
    TFrmXMLEditor xml;
    const std::pair<QWidget *, const char *> buttons[] = {
        {form.get(), "tbOpen"}, {form.get(), "tbSaveAs"}, {&xml, "tbOpen"}, {&xml, "tbSaveAs"}};
    for (const auto &[window, name] : buttons) {
        SCOPED_TRACE(name);
        bool shownAsTheProgramsOwn = false;
        // Must be set up before the button is triggered, since the dialog keeps control until it
        // is closed. The flag is read while the dialog shows; reject then lets the trigger return.
        GuiTest::whenShown<QFileDialog>([&shownAsTheProgramsOwn](QFileDialog *dialog) {
            shownAsTheProgramsOwn = vFilesDialogShowing;
            dialog->reject();
        });
        window->findChild<QAction *>(QString::fromLatin1(name))->trigger();
        EXPECT_TRUE(shownAsTheProgramsOwn);
        // The flag has to fall again after Cancel too, or the main window would go on holding its
        // checks back.
        EXPECT_FALSE(vFilesDialogShowing);
    }
}

// The HEX page prints its header (the file's name and folder, the page count) and footer (date and
// time, the page number), with the selected bytes' digits in bold.
TEST_F(ValueEditorFormTest, TheHexPagePrintsItsHeaderFooterAndSelection)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dump.bin"));
    {
        // The block ends the file's life here, which writes out and closes it before the editor
        // loads it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(40, 'A'));
    }
    auto form = open(QByteArray("x"));
    form->LoadFromFile(file);
    form->showPage(TFrmValueEditor::TSHEX);
    const QModelIndex second = form->HexModel().index(0, 1);
    form->HexView().selectionModel()->select(second, QItemSelectionModel::ClearAndSelect);
    HexDumpPrint print = form->hexDumpPrint();
    EXPECT_EQ(print.fileName, QStringLiteral("dump.bin"));
    EXPECT_EQ(print.folder, QDir::toNativeSeparators(dir.path()));
    // The list is flat, start and length in turn, so one selected byte gives two entries. They cut
    // the digits 41, the letter A, out of the dump.
    ASSERT_EQ(print.boldRanges.size(), 2);
    EXPECT_EQ(print.dump.mid(print.boldRanges.at(0), print.boldRanges.at(1)), QStringLiteral("41"));

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("hex.pdf"));
    printer.setOutputFileName(pdf);
    RenderHexDump(printer, print);
    QProcess pdftotext;
    // Needs the pdftotext program on the test machine. The layout option keeps header fields on
    // one line, and the dash sends the text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The name, the folder in brackets and the page count must stand on one line of the header.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("dump\\.bin +\\(.*\\) +1 pages")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("41 41 41"))) << text.toStdString();

    // A value with no file is named by the window's caption.
    auto unnamed = open(QByteArray("y"));
    EXPECT_EQ(unnamed->hexDumpPrint().fileName, unnamed->windowTitle());
    EXPECT_TRUE(unnamed->hexDumpPrint().folder.isEmpty());
}

// The lexer is chosen from the beginning of the text, after leading blanks. An opening brace alone
// is not enough for JSON: text that does not go on as JSON gets SQL.
TEST_F(ValueEditorFormTest, TheScriptPageHighlightsByTheTextAndNestsItsLexerMenu)
{
    const struct
    {
        const char *text;
        const char *lexer;
    } cases[] = {{"<?xml version=\"1.0\"?><a/>", "Web::XML"},
                 {"  <!DOCTYPE html><html><body/></html>", "Web::HTML"},
                 {"{\"a\": 1}", "Web::JSON"},
                 {"{not json", "SQL"},
                 {"select 1 from dual", "SQL"}};
    for (const auto &c : cases)
        EXPECT_EQ(ScriptLexerForText(QString::fromUtf8(c.text)), QString::fromLatin1(c.lexer)) << c.text;

    QMenu menu;
    const auto none = [](QObject *) -> QsciLexer * { return nullptr; };
    AddScriptLexerItems(menu, {{QStringLiteral("Web::XML"), none}, {QStringLiteral("SQL"), none},
                               {QStringLiteral("web::Deep::JSON"), none}});
    // The names are split at the double colons into submenus: three names give two top entries,
    // Web and SQL.
    ASSERT_EQ(menu.actions().size(), 2);
    QMenu *web = menu.actions().at(0)->menu();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->actions().size(), 2); // "web" found "Web" again
    // Each item keeps its full name as it was given, in the spelling with the small w, although it
    // sits under Web.
    EXPECT_EQ(web->actions().at(1)->menu()->actions().at(0)->data().toString(), QStringLiteral("web::Deep::JSON"));

    auto form = open(QByteArray("<r><x/></r>"));
    form->showPage(TFrmValueEditor::TSScript);
    EXPECT_EQ(form->ScriptFormatButton().text(), QStringLiteral("XML"));
}

TEST_F(ValueEditorFormTest, HtmlShowsWithoutScriptsAndWithoutLoadingAnything)
{
    // A real server on this machine would notice a request for the remote picture, and the local
    // picture really exists. So neither can be absent merely because it could not be found.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTemporaryDir dir;
    QFile local(dir.filePath(QStringLiteral("secret.png")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write(pngOf({5, 5}));
    local.close();

    // The first placeholder occurs twice and both places get the port; the second takes the
    // address of the local file.
    auto form = open(QStringLiteral("<html><body><p id=t>static</p>"
                                    "<script>document.getElementById('t').innerHTML='ran'</script>"
                                    "<img src=\"http://127.0.0.1:%1/remote.png\">"
                                    "<img src=\"%2\"><a href=\"http://127.0.0.1:%1/\">link</a></body></html>")
                         .arg(server.serverPort())
                         .arg(QUrl::fromLocalFile(local.fileName()).toString())
                         .toUtf8());
    // Must listen before the page is shown, or refusals made during loading would be missed.
    QSignalSpy refused(&form->HtmlViewer(), &SafeHtmlView::resourceRefused);
    form->showPage(TFrmValueEditor::TSHTML);
    form->HtmlViewer().resize(400, 300);
    // Painting the view makes it ask for its pictures even though the window is not on screen.
    form->HtmlViewer().grab();
    QCoreApplication::processEvents();
    const QString shown = form->HtmlViewer().toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("static")));
    // The script would replace the word static with ran, so both checks together show that it did
    // not run.
    EXPECT_FALSE(shown.contains(QStringLiteral("ran")));
    QStringList urls;
    for (const QList<QVariant> &call : refused)
        urls.append(call.at(0).toUrl().toString());
    EXPECT_TRUE(urls.contains(QStringLiteral("http://127.0.0.1:%1/remote.png").arg(server.serverPort())));
    EXPECT_TRUE(urls.contains(QUrl::fromLocalFile(local.fileName()).toString()));
    // False means that nobody connected within 200 milliseconds.
    EXPECT_FALSE(server.waitForNewConnection(200));
    EXPECT_TRUE(form->HtmlViewer()
                    .document()
                    ->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(local.fileName()))
                    .toByteArray()
                    .isEmpty());
}

// A break is put between elements, but text next to a tag stays where it is, since blanks there
// would change the content. That is why the CDATA part follows its comment directly. Blanks around
// the whole document are dropped.
TEST(XmlFormat, PrettyPrintsOrSaysWhereItFailed)
{
    const struct
    {
        const char *in;
        const char *out;
    } good[] = {
        {"<a><b>1</b><c/></a>", "<a>\n  <b>1</b>\n  <c/>\n</a>"},
        {"<?xml version=\"1.0\"?><r x=\"1\"><!-- note --><![CDATA[<raw>]]></r>",
         "<?xml version=\"1.0\"?>\n<r x=\"1\">\n  <!-- note --><![CDATA[<raw>]]></r>"},
        {"  <p>Grüße &amp; ✓</p>  ", "<p>Grüße &amp; ✓</p>"},
    };
    for (const auto &c : good) {
        QString out;
        QString error;
        ASSERT_TRUE(FormatXMLText(QString::fromUtf8(c.in), out, error)) << c.in << error.toStdString();
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.in;
    }
    for (const char *bad : {"<a><b></a>", "<a>", "text only", "<a></a><b></b>"}) {
        // Filled beforehand to show that a failed call leaves the output as it was. The bad cases
        // are a wrong close tag, an unclosed root, text without an element and a second root.
        QString out = QStringLiteral("untouched");
        QString error;
        EXPECT_FALSE(FormatXMLText(QString::fromUtf8(bad), out, error)) << bad;
        EXPECT_EQ(out, QStringLiteral("untouched"));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Line "))) << bad;
    }
}

TEST_F(ValueEditorFormTest, TheXmlEditorFormatsAndIsReadOnlyOnRequest)
{
    TFrmXMLEditor form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("XML Editor"));
    form.SynMemoXML().setText(QStringLiteral("<a><b/></a>"));
    form.FormatXml();
    EXPECT_EQ(form.SynMemoXML().text(), QStringLiteral("<a>\n  <b/>\n</a>"));
    form.SynMemoXML().setText(QStringLiteral("<a>"));
    // Broken text stays as typed and adds the only message; the successful format before it was
    // silent.
    form.FormatXml();
    EXPECT_EQ(form.SynMemoXML().text(), QStringLiteral("<a>"));
    EXPECT_EQ(messages.size(), 1);
    form.SetReadOnly(true);
    EXPECT_TRUE(form.SynMemoXML().isReadOnly());
}

} // namespace
