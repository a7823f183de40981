/*
 * Drives the error dialog as a user would and checks its result, buttons, size, scrolling and
 * links. For the modal tests the fixture routes messages to the real dialog, and whenShown queues
 * an action that presses a button once it is up, so it must be called before the blocking Show
 * call. Tests of layout and links create a TFrmMsg directly and need no queued action. Handlers
 * and services are installed globally, and each is removed again at the end of its use.
 */
#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectServices.h"
#include "shell/dialogs/TFrmMsg.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

class ErrorDialog : public ::testing::Test
{
protected:
    void SetUp() override { Messages::install(presentWithErrorDialog); }
    void TearDown() override { Messages::install({}); }

    // Runs the action on the dialog once it is on screen.
    static void whenShown(std::function<void(TFrmMsg *)> act)
    {
        // The Show call blocks in the dialog's own event loop, so the action can't follow it in
        // the test. The timer fires inside that loop and waits until the dialog can be found.
        // `act` is moved into the lambda because this function returns long before it runs.
        QTimer::singleShot(0, [act = std::move(act)] {
            TFrmMsg *dialog = nullptr;
            ASSERT_TRUE(GuiTest::waitFor([&] { return (dialog = GuiTest::findTopLevel<TFrmMsg>()) != nullptr; }));
            act(dialog);
        });
    }

    static QPushButton *button(TFrmMsg *dialog, const char *name)
    {
        return dialog->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    static QStringList visibleButtons(TFrmMsg *dialog)
    {
        QStringList names;
        // The names come back in this fixed order, whatever the layout on screen, so tests can
        // compare whole lists.
        for (const char *name : {"btnGoToErrLine", "btnOk2", "btnCancel2", "btnOk"}) {
            if (button(dialog, name)->isVisible())
                names << QString::fromLatin1(name);
        }
        return names;
    }
};

TEST_F(ErrorDialog, WithCancelOkGivesOneAndEveryOtherWayOutGivesTwo)
{
    const std::vector<std::pair<std::function<void(TFrmMsg *)>, int>> cases = {
        {[](TFrmMsg *d) { button(d, "btnOk2")->click(); }, mrOk},
        {[](TFrmMsg *d) { button(d, "btnCancel2")->click(); }, mrCancel},
        {[](TFrmMsg *d) { QTest::keyClick(d, Qt::Key_Escape); }, mrCancel},
        // The form sees Enter first, even when the OK button has the focus.
        {[](TFrmMsg *d) {
             button(d, "btnOk2")->setFocus();
             QTest::keyClick(button(d, "btnOk2"), Qt::Key_Return);
         },
         mrCancel},
    };
    for (const auto &[act, expected] : cases) {
        QStringList shownButtons;
        whenShown([&shownButtons, &act](TFrmMsg *dialog) {
            shownButtons = visibleButtons(dialog);
            act(dialog);
        });
        // An Oracle message without a stack offers OK and Cancel but no jump to a line.
        EXPECT_EQ(ShowErrorDlg(QStringLiteral("ORA-01013: user requested cancel of current operation")), expected);
        EXPECT_EQ(shownButtons, QStringList({QStringLiteral("btnOk2"), QStringLiteral("btnCancel2")}));
    }
}

TEST_F(ErrorDialog, PlainErrorShowsOkAloneWithTheCallersCaption)
{
    QString caption;
    QStringList shownButtons;
    whenShown([&](TFrmMsg *dialog) {
        caption = dialog->windowTitle();
        shownButtons = visibleButtons(dialog);
        button(dialog, "btnOk")->click();
    });
    ShowErrorMsg(QStringLiteral("File not found."), QStringLiteral("Open file"));
    EXPECT_EQ(caption, QStringLiteral("Open file"));
    EXPECT_EQ(shownButtons, QStringList{QStringLiteral("btnOk")});
}

TEST_F(ErrorDialog, StackOffersTheJumpAndShowErrorAbortsWhateverIsPressed)
{
    const QString stack = QStringLiteral("ORA-01403: no data found\nORA-06512: at \"HR.EMP_API\", line 12");
    for (const char *pressed : {"btnOk2", "btnCancel2", "btnGoToErrLine"}) {
        SCOPED_TRACE(pressed);
        QStringList shownButtons;
        int width = 0;
        whenShown([&](TFrmMsg *dialog) {
            shownButtons = visibleButtons(dialog);
            width = dialog->width();
            button(dialog, pressed)->click();
        });
        // ShowErrorDlg returns the user's choice, while ShowError throws after any of the buttons,
        // so code behind it never runs.
        EXPECT_THROW(ShowError(stack), SilentAbort);
        EXPECT_EQ(shownButtons, QStringList({QStringLiteral("btnGoToErrLine"), QStringLiteral("btnOk2"),
                                             QStringLiteral("btnCancel2")}));
        // The third button needs room: a short message without it gets a width of only 250.
        EXPECT_GE(width, 333);
    }
}

// Reports any word as a package, split at the dot: HR.EMP_API gives HR and EMP_API. A word without
// a dot gives an empty second part.
class PackageResolver : public CodeAssistServices
{
public:
    ResolvedObject GetObjectTypeFromInputWord(const QString &word, const QString &, int, bool, QsciScintilla *) override
    {
        const QStringList parts = word.split(u'.');
        return {wjPackage, parts.value(0), parts.value(1), {}, {}};
    }
};

// Records a request to open an editor as one line of text, such as "PACKAGE BODY HR.EMP_API:12
// rw". The log belongs to the test and must outlive this object.
class OpenedUnits : public NullObjectServices
{
public:
    explicit OpenedUnits(QStringList &log) : m_log(log) {}
    void OpenScriptEditor(TObjectTypeWj type, const QString &owner, const QString &name, const QString &, const QString &,
                          bool, bool readOnly, int line, bool) override
    {
        m_log << QStringLiteral("%1 %2.%3:%4 %5")
                     .arg(GetObjectTypeAsTextUpper(type), owner, name)
                     .arg(line)
                     .arg(readOnly ? u"ro" : u"rw");
    }

private:
    QStringList &m_log;
};

TEST_F(ErrorDialog, GoToErrorLineOpensTheFailingPackageBodyAtItsLine)
{
    QStringList opened;
    CodeAssist::install(std::make_unique<PackageResolver>());
    ObjectOps::install(std::make_unique<OpenedUnits>(opened));
    whenShown([](TFrmMsg *dialog) { button(dialog, "btnGoToErrLine")->click(); });
    EXPECT_EQ(ShowErrorDlg(QStringLiteral("ORA-01403: no data found\nORA-06512: at \"HR.EMP_API\", line 12")), mrCancel);
    EXPECT_EQ(opened, QStringList{QStringLiteral("PACKAGE BODY HR.EMP_API:12 rw")});

    // A stack of an anonymous block names no unit: the dialog only closes.
    opened.clear();
    whenShown([](TFrmMsg *dialog) { button(dialog, "btnGoToErrLine")->click(); });
    EXPECT_EQ(ShowErrorDlg(QStringLiteral("ORA-01403: no data found\nORA-06512: at line 1")), mrCancel);
    EXPECT_TRUE(opened.isEmpty());
    // The installed OpenedUnits refers to the local `opened`, so both services are withdrawn
    // before the test returns.
    CodeAssist::install(nullptr);
    ObjectOps::install(nullptr);
}

TEST_F(ErrorDialog, LongTextsAreBoundedAndScroll)
{
    struct Case
    {
        const char *name;
        QString text;
        int width, height;
        Qt::Orientation scrolls;
    };
    QString words;
    for (int i = 0; i < 800; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    // The width stops at 800 in both cases. The 2000 x's can't wrap, so the dialog keeps the
    // minimum height of 150 and scrolls sideways; the words wrap, so the height grows to its limit
    // of 500 and the rest scrolls down.
    const std::vector<Case> cases = {
        {"one unbroken line", QStringLiteral("ORA-20001: ") + QString(2000, u'x'), 800, 150, Qt::Horizontal},
        {"one line of words", QStringLiteral("ORA-20001: ") + words, 800, 500, Qt::Vertical},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmMsg dialog;
        dialog.prepare(c.text);
        dialog.show();
        EXPECT_EQ(dialog.width(), c.width);
        EXPECT_EQ(dialog.height(), c.height);
        auto *scrollBox = dialog.findChild<QScrollArea *>(QStringLiteral("sbMain"));
        QScrollBar *bar = c.scrolls == Qt::Horizontal ? scrollBox->horizontalScrollBar() : scrollBox->verticalScrollBar();
        // The scroll range is known only after the layout has settled, hence the wait.
        EXPECT_TRUE(GuiTest::waitFor([&] { return bar->maximum() > 0; }));
    }

    TFrmMsg shortDialog;
    shortDialog.prepare(QStringLiteral("x"));
    EXPECT_EQ(shortDialog.width(), 250);
    EXPECT_EQ(shortDialog.height(), 150);
}

// A notch scrolls 50 pixels; a fine-step wheel's parts of a notch add up to the same.
TEST_F(ErrorDialog, TheWheelScrollsTheMessageInWholeAndFineSteps)
{
    QString words;
    for (int i = 0; i < 800; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    TFrmMsg dialog;
    dialog.prepare(QStringLiteral("ORA-20001: ") + words);
    dialog.show();
    auto *scrollBox = dialog.findChild<QScrollArea *>(QStringLiteral("sbMain"));
    QScrollBar *bar = scrollBox->verticalScrollBar();
    // The test scrolls to 100 at most, so a range beyond 200 ensures that the end of the text
    // doesn't cut a step short.
    ASSERT_TRUE(GuiTest::waitFor([&] { return bar->maximum() > 200; }));
    const auto turn = [&](int angle) {
        const QPoint at(10, 10);
        QWheelEvent wheel(at, scrollBox->viewport()->mapToGlobal(at), {}, {0, angle}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(scrollBox->viewport(), &wheel);
    };

    turn(-120);
    EXPECT_EQ(bar->value(), 50);
    // Eight steps of 15 make one notch of 120. Each is worth 6.25 pixels, so dropping the fraction
    // every time would move 48 pixels instead of 50; the remainder has to be carried over.
    for (int i = 0; i < 8; ++i)
        turn(-15);
    EXPECT_EQ(bar->value(), 100);
    turn(120);
    EXPECT_EQ(bar->value(), 50);
}

TEST_F(ErrorDialog, CtrlCCopiesTheTrimmedText)
{
    TFrmMsg dialog;
    dialog.prepare(QStringLiteral("  ORA-00942: table or view does not exist\n"));
    dialog.show();
    // Cleared first so that text left by something else can't pass for the copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(&dialog, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ORA-00942: table or view does not exist"));
    EXPECT_TRUE(dialog.isVisible());
}

// Takes the addresses the dialog opens instead of a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Qt calls the handler by name, so `open` has to be a slot of a Q_OBJECT class. The
    // registration covers the whole application and keeps a plain pointer to this object, so the
    // destructor has to withdraw it.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

TEST_F(ErrorDialog, CodeLinkTurnsBlueUnderThePointerAndGreyOnceOpened)
{
    TFrmMsg dialog;
    dialog.prepare(QStringLiteral("ORA-06550: line 1\nORA-00942: table or view does not exist"));
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("LabelMsg"));
    // Cuts the colour out of the label's HTML: the text between "color:" in the code's own link
    // and the next semicolon.
    const auto colourOf = [&](const QString &code) {
        const QString style = QStringLiteral("href=\"%1\" style=\"color:").arg(code);
        const qsizetype start = dialog.labelHtml().indexOf(style) + style.size();
        return dialog.labelHtml().mid(start, dialog.labelHtml().indexOf(u';', start) - start);
    };
    const QString code = QStringLiteral("ORA-00942");

    // Emitting the label's signals directly avoids having to place a pointer over the link. An
    // empty link, as below, means the pointer has left it.
    Q_EMIT label->linkHovered(code);
    EXPECT_EQ(colourOf(code), QStringLiteral("blue"));
    EXPECT_EQ(colourOf(QStringLiteral("ORA-06550")), QStringLiteral("black"));
    Q_EMIT label->linkHovered(QString());
    EXPECT_EQ(colourOf(code), QStringLiteral("black"));

    // Must exist before the link is activated, or the address would go to the real browser.
    UrlCatcher browser;
    Q_EMIT label->linkActivated(code);
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.constFirst(), ErrorCodeSearchUrl(code));
    EXPECT_EQ(colourOf(code), QStringLiteral("gray"));

    // A new message starts with every link black again.
    dialog.SetErrorText(QStringLiteral("ORA-00942: again"));
    EXPECT_EQ(colourOf(code), QStringLiteral("black"));
}

} // namespace

#include "ErrorDialogTest.moc"
