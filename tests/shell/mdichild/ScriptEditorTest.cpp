#include "core/objects/ObjectKinds.h"
#include "core/services/CodeAssistServices.h"
#include "core/services/ObjectMenuServices.h"
#include "core/services/ObjectServices.h"
#include "platform/editor/EditorLineStates.h"
#include "platform/editor/EditorSearch.h"
#include "shell/mdichild/EditorContextMenu.h"
#include "shell/mdichild/ScriptEditorEvents.h"
#include "tests/shell/mdichild/ScriptProbeWindow.h"
#include "tests/shell/mdichild/TaskWindowFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

namespace {

// The word resolver as code assistance will answer: a table EMP, its synonym E and one mixed-case
// table of SCOTT.
class FakeResolver : public CodeAssistServices
{
public:
    ResolvedObject GetObjectTypeFromInputWord(const QString &word, const QString &, int, bool, QsciScintilla *) override
    {
        const QString upper = word.toUpper();
        if (upper == u"EMP")
            return {wjTable, QStringLiteral("SCOTT"), QStringLiteral("EMP"), {}, {}};
        if (upper == u"E")
            return {wjSynonym, QStringLiteral("PUBLIC"), QStringLiteral("E"), {}, {}};
        if (upper == u"MYTAB")
            return {wjTable, QStringLiteral("SCOTT"), QStringLiteral("MyTab"), {}, {}};
        if (upper == u"STAFF")
            return {wjSynonym, QStringLiteral("SCOTT"), QStringLiteral("STAFF"), {}, {}};
        if (upper == u"E.ENAME")
            return {wjQueryAlias, {}, QStringLiteral("EMP"), {}, {}};
        return {};
    }

    // The text analysis as code assistance answers it: the alias "e" is declared at offset 3, a
    // routine HELPER is declared where the text says "procedure helper", and the text creates K.
    bool IsAlias(QsciScintilla &, int, const QString &AToken, QString &TableName, int &SelStart) override
    {
        if (AToken != u"e")
            return false;
        TableName = QStringLiteral("EMP");
        SelStart = 3;
        return true;
    }
    bool IsLocalProcedure(QsciScintilla &editor, const QString &AToken, const QString &, QString &AType,
                          int &SelStart) override
    {
        SelStart = int(editor.text().indexOf(QLatin1String("procedure ") + AToken, 0, Qt::CaseInsensitive));
        AType = QStringLiteral("procedure");
        return SelStart >= 0;
    }
    // Host-language text: the part between the first pair of double quotes.
    QString GetOnlySQLText(const QString &pS) override { return pS.section(u'"', 1, 1); }
    TOraObjectWj GetOraObjectWjFromScript(const QString &Text, bool) override
    {
        if (!Text.startsWith(QLatin1String("create")))
            return {};
        return {QStringLiteral("SCOTT"), QStringLiteral("K"), QStringLiteral("SCOTT.K"), wjPackage_Body};
    }
};

struct OpenedObject
{
    TObjectTypeWj type;
    QString owner;
    QString name;
    bool readOnly;
};

class RecordingObjects : public NullObjectServices
{
public:
    explicit RecordingObjects(QList<OpenedObject> &opened) : m_opened(opened) {}
    bool GlobOpenObjectEditor(TObjectTypeWj type, const QString &owner, const QString &name, const QString &,
                              const QString &, bool readOnly) override
    {
        m_opened.append({type, owner, name, readOnly});
        return true;
    }

private:
    QList<OpenedObject> &m_opened;
};

class TableRules : public NullObjectMenuServices
{
public:
    explicit TableRules(QList<QString> &dropped) : m_dropped(dropped) {}
    ObjectMenuRules rules(TObjectTypeWj type) override
    {
        ObjectMenuRules rules;
        if (type == wjTable) {
            rules.open = rules.query = rules.drop = rules.truncate = rules.analyze = rules.deleteAllRecords = true;
        }
        return rules;
    }
    std::optional<ResolvedObject> GetSynonymObject(const ResolvedObject &synonym) override
    {
        if (synonym.name == u"E" || synonym.name == u"STAFF")
            return ResolvedObject{wjTable, QStringLiteral("SCOTT"), QStringLiteral("EMP"), QStringLiteral("x"), {}};
        return std::nullopt;
    }
    bool DropObject(const ResolvedObject &object, bool) override
    {
        m_dropped.append(GetObjectTypeAsTextUpper(object.type) + u' ' + object.owner + u'.' + object.name);
        return true;
    }

private:
    QList<QString> &m_dropped;
};

class ScriptEditorTest : public TaskWindowFixture
{
protected:
    void SetUp() override
    {
        TaskWindowFixture::SetUp();
        CodeAssist::install(std::make_unique<FakeResolver>());
        ObjectOps::install(std::make_unique<RecordingObjects>(opened));
        setSessionMode(TSessionMode::Single);
        main->show();
        window = new ScriptProbeWindow(QStringLiteral("script"), cftNone);
        window->ShowInMainWindow();
        editor = window->editor;
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        CodeAssist::install(nullptr);
        ObjectOps::install(nullptr);
        ObjectMenuOps::install(nullptr);
        TaskWindowFixture::TearDown();
    }

    ScriptEditorEvents &events() const { return window->editorEvents(); }
    EditorContextMenu &menu() const { return window->PMForText(); }

    void caretTo(const QString &text, int skip = 0)
    {
        int at = -1;
        for (int i = 0; i <= skip; ++i)
            at = int(editor->text().indexOf(text, at + 1));
        ASSERT_GE(at, 0) << text.toStdString();
        editor->setCaretOffset(at + 1);
        settle();
    }

    // The editor reports caret moves when it paints, as on screen.
    void settle() const
    {
        editor->viewport()->repaint();
        QCoreApplication::processEvents();
    }

    QList<TextSpan> filled(int indicator) const
    {
        QList<TextSpan> spans;
        const long length = editor->SendScintilla(QsciScintilla::SCI_GETLENGTH);
        for (long position = 0; position < length;) {
            const long end = editor->SendScintilla(QsciScintilla::SCI_INDICATOREND, indicator, position);
            if (editor->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, indicator, position))
                spans.append({int(position), int(end)});
            if (end <= position)
                break;
            position = end;
        }
        return spans;
    }

    bool visible(const char *name) const { return menu().item(QString::fromLatin1(name))->isVisible(); }

    // The point inside the editor's viewport over the character after the text's start.
    QPoint pointOver(const QString &text) const
    {
        const long position = positionFromCharOffset(*editor, int(editor->text().indexOf(text)) + 1);
        return {int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0L, position)),
                int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0L, position)) + 2};
    }

    ScriptProbeWindow *window = nullptr;
    SyntaxEditor *editor = nullptr;
    QList<OpenedObject> opened;
    QList<QString> dropped;
};

const QString kBlock = QStringLiteral("declare\n"
                                      "  v_total number := 0;\n"
                                      "begin\n"
                                      "  v_total := v_total + 1;\n"
                                      "  pkg.v_total := 2;\n"
                                      "end;");

TEST_F(ScriptEditorTest, TheVariableUnderTheCaretIsHighlightedWhereverItIsUsed)
{
    editor->setText(kBlock);
    caretTo(QStringLiteral("v_total"), 1);
    EXPECT_EQ(events().highlightedVariable(), QStringLiteral("V_TOTAL"));
    // Three uses; the member of pkg is another name.
    EXPECT_EQ(filled(ScriptEditorEvents::kVariableIndicator).size(), 3);

    caretTo(QStringLiteral("number"));
    EXPECT_TRUE(events().highlightedVariable().isEmpty());
    EXPECT_TRUE(filled(ScriptEditorEvents::kVariableIndicator).isEmpty());

    // A name that is no declared variable is not highlighted; a selection clears the highlight.
    editor->setText(QStringLiteral("select emp_id from emp"));
    caretTo(QStringLiteral("emp_id"));
    EXPECT_TRUE(events().highlightedVariable().isEmpty());
    Preferences().setBoolean(QStringLiteral("CBHightlightVariables"), false);
    editor->setText(kBlock);
    caretTo(QStringLiteral("v_total"));
    EXPECT_TRUE(events().highlightedVariable().isEmpty());
}

// The variable highlight, the search marks and a red-line range style each keep their own marks.
TEST_F(ScriptEditorTest, TheVariableHighlightLeavesSearchMarksAndRangeStylesAlone)
{
    editor->setText(kBlock);
    const int end = int(kBlock.indexOf(QStringLiteral("end;")));
    editor->applyRangeStyle(QStringLiteral("StyleRedLine"), end, end + 4);
    ASSERT_EQ(EditorSearch(*editor, QStringLiteral("begin"), {}).findAll(), 1);
    const int begin = int(kBlock.indexOf(QStringLiteral("begin")));
    caretTo(QStringLiteral("v_total"), 1);
    ASSERT_EQ(filled(ScriptEditorEvents::kVariableIndicator).size(), 3);
    caretTo(QStringLiteral("number"));
    EXPECT_TRUE(EditorSearch::hasSearchMark(*editor, begin));
    EXPECT_TRUE(editor->hasRangeStyle(QStringLiteral("StyleRedLine"), end));
}

TEST_F(ScriptEditorTest, SynchronizedEditingChangesEveryUseOfTheWordInsideTheRange)
{
    editor->setText(kBlock + QStringLiteral("\n-- v_total outside"));
    const int end = int(kBlock.size());
    events().addSyncRange(*editor, {0, end});
    caretTo(QStringLiteral("v_total"), 1);
    EXPECT_EQ(editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONS), 4L);
    QTest::keyClick(editor, Qt::Key_X);
    settle();
    EXPECT_EQ(editor->text().count(QStringLiteral("vx_total")), 4);
    EXPECT_TRUE(editor->text().endsWith(QStringLiteral("-- v_total outside")));

    // Leaving every range ends synchronized editing.
    caretTo(QStringLiteral("outside"));
    EXPECT_TRUE(events().syncRanges(*editor).isEmpty());
    EXPECT_EQ(editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONS), 1L);
}

TEST_F(ScriptEditorTest, TenBookmarksAtMostAndTheGutterMenuFollowsTheLine)
{
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines.append(QStringLiteral("    select %1 from a_rather_long_table_name").arg(i));
    editor->setText(lines.join(u'\n'));
    for (int line = 0; line < 11; ++line)
        events().SetBookmark(*editor, line);
    EXPECT_EQ(editor->bookmarkLine(9), 10);
    EXPECT_EQ(editor->markersAtLine(10) & 0x3FF, 0);

    std::unique_ptr<QMenu> gutter(events().PopupMenuGutter(*editor, 2, nullptr));
    EXPECT_EQ(gutter->actions().first()->text(), QStringLiteral("Delete Bookmark"));
    QMenu *gotoMenu = gutter->actions().last()->menu();
    ASSERT_EQ(gotoMenu->actions().size(), 10);
    EXPECT_EQ(gotoMenu->actions().at(2)->text(), QStringLiteral("2 - Line 3: select 2 from a_r..."));
    gutter->actions().first()->trigger();
    EXPECT_EQ(editor->bookmarkLine(2), -1);
    std::unique_ptr<QMenu> unmarked(events().PopupMenuGutter(*editor, 2, nullptr));
    EXPECT_EQ(unmarked->actions().first()->text(), QStringLiteral("Set Bookmark"));

    gotoMenu->actions().at(9)->trigger();
    int line = 0;
    int index = 0;
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 9);

    answers = {mrNo};
    events().DeleteAllBookmarks(*editor);
    EXPECT_EQ(editor->bookmarkLine(0), 1);
    answers = {mrYes};
    events().DeleteAllBookmarks(*editor);
    EXPECT_EQ(editor->bookmarkLine(0), -1);
}

// Ctrl+Shift+digit toggles that bookmark on the caret's line (showing the gutter), Ctrl+digit goes to it;
// the gutter mark's hint names it.
TEST_F(ScriptEditorTest, BookmarkKeysToggleAndGoToABookmark)
{
    editor->setText(kBlock);
    editor->setMarginWidth(SyntaxEditor::kSymbolMargin, 0);
    editor->setCursorPosition(3, 4);
    QTest::keyClick(editor, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->bookmarkLine(1), 4);
    EXPECT_GT(editor->marginWidth(SyntaxEditor::kSymbolMargin), 0);

    editor->setCursorPosition(0, 0);
    QTest::keyClick(editor, Qt::Key_1, Qt::ControlModifier);
    int line = -1;
    int index = -1;
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(editor->text(), kBlock) << "the keys type nothing";

    QTest::keyClick(editor, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->bookmarkLine(1), -1);
    // A key with no bookmark goes nowhere.
    editor->setCursorPosition(1, 0);
    QTest::keyClick(editor, Qt::Key_7, Qt::ControlModifier);
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
}

TEST_F(ScriptEditorTest, ZoomStaysBetweenFiveAndThirtyTwoPoints)
{
    const int sample = events().sampleFontSize();
    editor->setFocus();
    for (int i = 0; i < 40; ++i)
        events().ZoomIncrease();
    EXPECT_EQ(events().zoomedFontSize(*editor), 32);
    for (int i = 0; i < 40; ++i)
        events().ZoomDecrease();
    EXPECT_EQ(events().zoomedFontSize(*editor), 5);
    QTest::keyClick(editor, Qt::Key_0, Qt::AltModifier);
    EXPECT_EQ(events().zoomedFontSize(*editor), sample);
    QTest::keyClick(editor, Qt::Key_Plus, Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_EQ(events().zoomedFontSize(*editor), sample + 1);
    EXPECT_EQ(ZoomCaption(sample, sample + 1), QStringLiteral("Current Value: 110%"));

    Preferences().setBoolean(QStringLiteral("CBUIEditorScrollText"), false);
    events().ZoomIncrease();
    EXPECT_EQ(events().zoomedFontSize(*editor), sample + 1);
}

TEST_F(ScriptEditorTest, CtrlKeypadMinusTogglesLineComments)
{
    editor->setText(QStringLiteral("select 1\nfrom dual"));
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("--select 1\n--from dual"));
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("select 1\nfrom dual"));
}

TEST_F(ScriptEditorTest, CtrlClickOpensTheObjectUnderTheMouse)
{
    editor->setText(QStringLiteral("select * from emp where x = 1"));
    settle();
    const long position = positionFromCharOffset(*editor, int(editor->text().indexOf(QStringLiteral("emp"))) + 1);
    const QPoint point(int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0L, position)),
                       int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0L, position)) + 2);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().name, QStringLiteral("EMP"));
    EXPECT_FALSE(opened.first().readOnly);
    // A plain click only moves the caret.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(ScriptEditorTest, CtrlClickJumpsToAnAliasOrToARoutineNamedWithItsUnit)
{
    const auto clickOn = [this](const QString &text, int from) {
        const long position = positionFromCharOffset(*editor, int(editor->text().indexOf(text, from)) + 1);
        const QPoint point(int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0L, position)),
                           int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0L, position)) + 2);
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    };
    editor->setText(QStringLiteral("select e.ename from emp e"));
    settle();
    const auto hintOn = [this](const QString &text) {
        const long position = positionFromCharOffset(*editor, int(editor->text().indexOf(text)));
        const QPoint point(int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0L, position)) + 2,
                           int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0L, position)) + 2);
        QHelpEvent help(QEvent::ToolTip, point, editor->viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(editor->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hintOn(QStringLiteral("emp")), QString());
    EXPECT_EQ(hintOn(QStringLiteral("e.ename")), QStringLiteral("Alias for table:\nEMP"));
    QToolTip::hideText();
    clickOn(QStringLiteral("e.ename"), 0);
    EXPECT_EQ(editor->caretOffset(), 3);
    EXPECT_TRUE(opened.isEmpty());

    const QString unit = QStringLiteral("create or replace package body k is\n"
                                        "  procedure helper is begin null; end;\n"
                                        "  procedure main is begin k.helper; helper; end;\nend;");
    editor->setText(unit);
    settle();
    const int call = int(unit.indexOf(QLatin1String("k.helper")));
    clickOn(QStringLiteral("helper"), call);
    EXPECT_EQ(editor->caretOffset(), unit.indexOf(QLatin1String("procedure helper")));
    // A bare name is a routine of the text only in program-unit and test windows.
    editor->setCaretOffset(0);
    clickOn(QStringLiteral("helper;"), call + 10);
    EXPECT_EQ(editor->caretOffset(), 0);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ScriptEditorTest, TheContextMenuShowsTheOperationsOfTheObjectUnderTheCaret)
{
    editor->setText(QStringLiteral("select * from emp, e, nothing"));
    caretTo(QStringLiteral("nothing"));
    menu().PMForTextPopup(*editor, -1);
    for (const char *name : {"miOpen", "miQueryData", "miDrop", "miTruncate", "miOther", "miOpenSynonym", "miCopy", "miCut"})
        EXPECT_FALSE(visible(name)) << name;
    EXPECT_TRUE(visible("miPaste"));

    // Without the object library every object item stays hidden.
    caretTo(QStringLiteral("emp"));
    menu().PMForTextPopup(*editor, -1);
    EXPECT_EQ(menu().selectedObject().name, QStringLiteral("EMP"));
    EXPECT_FALSE(visible("miOpen"));

    ObjectMenuOps::install(std::make_unique<TableRules>(dropped));
    menu().PMForTextPopup(*editor, -1);
    for (const char *name : {"miOpen", "miQueryData", "miDrop", "miTruncate", "miOther", "miAnalyze", "miDDL"})
        EXPECT_TRUE(visible(name)) << name;
    for (const char *name : {"miView", "miViewData", "miOpenSynonym", "miDropSynonym", "miRebuild", "miSelectQuery"})
        EXPECT_FALSE(visible(name)) << name;
    Preferences().setBoolean(QStringLiteral("CBShowReadOnlyMenuItems"), true);
    menu().PMForTextPopup(*editor, -1);
    EXPECT_TRUE(visible("miView"));
    menu().item(QStringLiteral("miView"))->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().readOnly);

    // A synonym shows its target's operations and its own; each drop takes its own object.
    caretTo(QStringLiteral("e,"));
    menu().PMForTextPopup(*editor, -1);
    EXPECT_EQ(menu().selectedObject().name, QStringLiteral("EMP"));
    EXPECT_TRUE(menu().selectedObject().procFunc.isEmpty());
    EXPECT_TRUE(visible("miOpenSynonym"));
    EXPECT_TRUE(visible("miDropSynonym"));
    EXPECT_TRUE(visible("miDrop"));
    answers = {mrYes, mrYes};
    menu().item(QStringLiteral("miDrop"))->trigger();
    menu().item(QStringLiteral("miDropSynonym"))->trigger();
    EXPECT_EQ(dropped, (QList<QString>{QStringLiteral("TABLE SCOTT.EMP"), QStringLiteral("SYNONYM PUBLIC.E")}));
    EXPECT_TRUE(messages.contains(QStringLiteral("Drop SYNONYM PUBLIC.E?")));
}

// The menu ends with the debug items, then the watch items, then the cache, each group closed by a separator.
TEST_F(ScriptEditorTest, TheContextMenuEndsWithDebugThenWatchesThenTheCache)
{
    QStringList tail;
    for (const QAction *action : menu().menu().actions())
        tail << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    const qsizetype debug = tail.indexOf(QStringLiteral("miAddDebugInfo"));
    ASSERT_GE(debug, 0);
    EXPECT_EQ(tail.mid(debug), (QStringList{QStringLiteral("miAddDebugInfo"), QStringLiteral("miAddDebugInfoMenu"),
                                            QStringLiteral("-"), QStringLiteral("miSetVariable"),
                                            QStringLiteral("miAddVariableToWatches"),
                                            QStringLiteral("miRemoveVariableFromWatches"), QStringLiteral("-"),
                                            QStringLiteral("miResetCache")}));
    EXPECT_EQ(tail.first(), QStringLiteral("miView"));
}

// The menu acts on the word clicked (the caret goes there first); an alias stands for its table and
// Ctrl+click on a synonym opens its target.
TEST_F(ScriptEditorTest, ARightClickActsOnTheWordClickedAndAliasesAndSynonymsReachTheirTables)
{
    ObjectMenuOps::install(std::make_unique<TableRules>(dropped));
    editor->setText(QStringLiteral("select e.ename from emp e, staff"));
    settle();
    editor->setCaretOffset(0);
    const QPoint onColumn = pointOver(QStringLiteral("name"));
    QContextMenuEvent click(QContextMenuEvent::Mouse, onColumn, editor->viewport()->mapToGlobal(onColumn));
    QCoreApplication::sendEvent(editor->viewport(), &click);
    EXPECT_EQ(editor->caretOffset(), editor->text().indexOf(QStringLiteral("name")) + 1);
    EXPECT_EQ(menu().selectedObject().type, wjTable);
    EXPECT_EQ(menu().selectedObject().name, QStringLiteral("EMP"));
    EXPECT_TRUE(visible("miOpen"));
    menu().menu().hide();

    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, pointOver(QStringLiteral("staff")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().type, wjTable);
    EXPECT_EQ(opened.first().name, QStringLiteral("EMP"));
}

TEST_F(ScriptEditorTest, PasteFromHostLanguageInsertsTheSqlOfTheClipboardAtTheCaret)
{
    editor->setText(QStringLiteral("-- start\n"));
    editor->setCaretOffset(9);
    QGuiApplication::clipboard()->setText(QStringLiteral("  String s = \"select 1 from dual\";  "));
    menu().PMForTextPopup(*editor, -1);
    ASSERT_TRUE(visible("miPasteFromHostLanguage"));
    menu().item(QStringLiteral("miPasteFromHostLanguage"))->trigger();
    EXPECT_EQ(editor->text(), QStringLiteral("-- start\nselect 1 from dual"));

    // Nothing of SQL in the clipboard leaves the text alone; a read-only editor offers no paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("no quotes"));
    menu().item(QStringLiteral("miPasteFromHostLanguage"))->trigger();
    EXPECT_EQ(editor->text(), QStringLiteral("-- start\nselect 1 from dual"));
    editor->setReadOnly(true);
    menu().PMForTextPopup(*editor, -1);
    EXPECT_FALSE(visible("miPasteFromHostLanguage"));
}

TEST_F(ScriptEditorTest, SelectQueryShowsOnlyInsideASelectionThatIsAQuery)
{
    ObjectMenuOps::install(std::make_unique<TableRules>(dropped));
    editor->setText(QStringLiteral("/* report */ with a as (select 1 from dual) select * from a;\nupdate t set n = 1"));
    editor->setSelection(0, 0, 0, 60);
    menu().PMForTextPopup(*editor, 5);
    EXPECT_TRUE(visible("miSelectQuery"));
    menu().PMForTextPopup(*editor, 70);
    EXPECT_FALSE(visible("miSelectQuery"));
    editor->setSelection(1, 0, 1, 10);
    menu().PMForTextPopup(*editor, 65);
    EXPECT_FALSE(visible("miSelectQuery"));
}

TEST_F(ScriptEditorTest, TruncateWritesTheNameAsTheDatabaseHoldsIt)
{
    ObjectMenuOps::install(std::make_unique<TableRules>(dropped));
    ExecuteSQLCommandDM(QStringLiteral("create table \"MyTab\" (n number)"));
    ExecuteSQLCommandDM(QStringLiteral("insert into \"MyTab\" values (1)"));
    ExecuteSQLCommandDM(QStringLiteral("commit"));
    editor->setText(QStringLiteral("select * from mytab"));
    caretTo(QStringLiteral("mytab"));
    menu().PMForTextPopup(*editor, -1);
    answers = {mrYes};
    menu().item(QStringLiteral("miTruncate"))->trigger();
    // The connected user's own table is named without its owner.
    EXPECT_TRUE(messages.contains(QStringLiteral("Truncate TABLE \"MyTab\"?"))) << messages.join(u'|').toStdString();
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from \"MyTab\"")).toInt(), 0);
}

TEST_F(ScriptEditorTest, TheContextMenuOpensOnTheEditorAndTheGutterMenuOnTheMargin)
{
    editor->setText(QStringLiteral("select * from emp"));
    settle();
    QContextMenuEvent onText(QContextMenuEvent::Mouse, QPoint(300, 5), editor->viewport()->mapToGlobal(QPoint(300, 5)));
    QCoreApplication::sendEvent(editor->viewport(), &onText);
    EXPECT_TRUE(menu().menu().isVisible());
    menu().menu().hide();
    QContextMenuEvent onMargin(QContextMenuEvent::Mouse, QPoint(3, 5), editor->viewport()->mapToGlobal(QPoint(3, 5)));
    QCoreApplication::sendEvent(editor->viewport(), &onMargin);
    auto *gutter = editor->findChild<QMenu *>(QStringLiteral("PopupMenuGutter"));
    ASSERT_NE(gutter, nullptr);
    EXPECT_TRUE(gutter->isVisible());
    gutter->close();
}

} // namespace

namespace {

// A user's session in a script window from file to context menu.
TEST_F(ScriptEditorTest, AScriptIsOpenedEditedCommentedSavedAndItsTableOperatedOn)
{
    ObjectMenuOps::install(std::make_unique<TableRules>(dropped));
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("work.sql"));
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kBlock.toUtf8());
    }
    window->LoadFromFile(fileName);
    const auto linesMarked = [this](int marker) {
        QList<int> lines;
        for (int line = editor->markerFindNext(0, 1 << marker); line >= 0; line = editor->markerFindNext(line + 1, 1 << marker))
            lines.append(line);
        return lines;
    };
    EXPECT_TRUE(linesMarked(EditorLineStates::kChangedMarker).isEmpty()) << "a loaded text has no changed lines";

    editor->append(QStringLiteral("\nselect * from emp;"));
    EXPECT_TRUE(window->NeedSave());
    const int appended = editor->lines() - 1;
    EXPECT_EQ(linesMarked(EditorLineStates::kChangedMarker), (QList<int>{appended - 1, appended}));
    caretTo(QStringLiteral("v_total"), 2);
    EXPECT_EQ(events().highlightedVariable(), QStringLiteral("V_TOTAL"));

    events().SetBookmark(*editor, 3);
    EXPECT_EQ(editor->bookmarkLine(0), 4);

    editor->setSelection(3, 0, 4, 0);
    main->actions().action(QStringLiteral("SelectionCommentAction"))->trigger();
    EXPECT_TRUE(editor->text().contains(QStringLiteral("/*  v_total := v_total + 1;\n*/")));
    editor->setSelection(3, 0, 4, 2);
    main->actions().action(QStringLiteral("SelectionUnCommentAction"))->trigger();
    EXPECT_TRUE(editor->text().startsWith(kBlock));

    ASSERT_TRUE(window->SaveTextToFile(false));
    QFile backup(folder.filePath(QStringLiteral("work.~sql")));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), kBlock.toUtf8());
    EXPECT_FALSE(window->NeedSave());
    EXPECT_TRUE(linesMarked(EditorLineStates::kChangedMarker).isEmpty());
    EXPECT_TRUE(linesMarked(EditorLineStates::kSavedMarker).contains(appended));
    std::unique_ptr<QMenu> gutter(events().PopupMenuGutter(*editor, 0, nullptr));
    for (QAction *item : gutter->actions()) {
        if (item->text() == u"Clear Line Status")
            item->trigger();
    }
    EXPECT_TRUE(linesMarked(EditorLineStates::kSavedMarker).isEmpty());

    caretTo(QStringLiteral("emp;"));
    menu().PMForTextPopup(*editor, -1);
    EXPECT_EQ(menu().selectedObjectTypeStr(), QStringLiteral("TABLE"));
    EXPECT_TRUE(visible("miQueryData"));
    answers = {mrYes};
    menu().item(QStringLiteral("miDrop"))->trigger();
    EXPECT_EQ(dropped, QList<QString>{QStringLiteral("TABLE SCOTT.EMP")});
}

} // namespace
