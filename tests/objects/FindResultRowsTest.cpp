#include "core/messages/Messages.h"
#include "core/services/ObjectServices.h"
#include "core/settings/SettingsStore.h"
#include "objects/ObjectsRegistration.h"
#include "objects/find/FindDetailArea.h"
#include "objects/find/FindResultActions.h"
#include "objects/find/FoundRowsTable.h"
#include "objects/find/HitLinesText.h"
#include "objects/find/TFrmFindDBObjExpndPanel.h"
#include "objects/find/TFrmFindDatabaseObjects.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"
#include "shell/connections/ProtectionLevels.h"
#include "shell/mainwindow/MainActions.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/GuiTest.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

TEST(HitLinesText, RangesTextsAndHeights)
{
    // Hits 40 and 12 with two lines around each; 5 and 8 touch and merge; nothing above line 1.
    EXPECT_EQ(MergedLineRanges({40, 12}, 2), (QList<std::pair<int, int>>{{10, 14}, {38, 42}}));
    EXPECT_EQ(MergedLineRanges({8, 1, 5}, 2), (QList<std::pair<int, int>>{{1, 10}}));
    EXPECT_EQ(MergedLineRanges({7}, 0), (QList<std::pair<int, int>>{{7, 7}}));

    EXPECT_EQ(HitDetailHeight(5, 2), 192);
    EXPECT_EQ(HitDetailHeight(5, 20), 482);

    const QMap<int, QString> source = {{1, QStringLiteral("a\n")}, {2, QStringLiteral("b\n")}, {3, QStringLiteral("c\r\n")}};
    EXPECT_EQ(SourceLinesText(source, 1, 3), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(SourceLinesText(source, 2, 9), QStringLiteral("b\nc"));

    // A view text's first line is line 2.
    const QString view = QStringLiteral("select a,\n  b\r\nfrom t");
    EXPECT_EQ(ViewLinesText(view, 1, 3), QStringLiteral("select a,\r\n  b"));
    EXPECT_EQ(ViewLinesText(view, 4, 9), QStringLiteral("from t"));
    EXPECT_EQ(ViewLastLine(view), 4);
}

TEST(FindResultMenu, ItemsFollowTheKindAndTheReadOnlyPreference)
{
    struct Case
    {
        TObjectTypeWj kind;
        bool readOnly;
        QStringList shown; // besides dbms_metadata and Hide from set
    };
    const QList<Case> cases = {
        {wjPackage_Body, false, {"OpenFDbObj1", "DDLFDbObj1", "DropFDbObj1", "RecompileFDbObj1"}},
        {wjTable, true, {"OpenFDbObj1", "ViewFDbObj1", "DDLFDbObj1", "DropFDbObj1", "DropWithPurgeFDbObj1",
                         "QueryDataFDbObj1", "ViewDataFDbObj1"}},
        {wjColumn, false, {"OpenFDbObj1", "DDLFDbObj1"}},
        {wjUnknown, true, {}},
    };
    for (const Case &c : cases) {
        QSet<QString> expected(c.shown.cbegin(), c.shown.cend());
        expected << QStringLiteral("dbmsmetadata1") << QStringLiteral("Hidefromset1");
        EXPECT_EQ(VisibleFindResultItems(c.kind, c.readOnly), expected) << c.kind;
    }
    EXPECT_EQ(GetDopInfo(wjColumn, QStringLiteral("SCOTT.EMP")), QStringLiteral("SCOTT.EMP"));
    EXPECT_EQ(GetDopInfo(wjConstraint, QStringLiteral("SCOTT.EMP")), QStringLiteral("X_EMP"));
    EXPECT_EQ(GetDopInfo(wjTable, QStringLiteral("SCOTT.EMP")), QString());
}

namespace {

// Records what the result actions open.
class OpenedObjects : public NullObjectServices
{
public:
    explicit OpenedObjects(QStringList &opened) : m_opened(opened) {}
    bool GlobOpenObjectEditor(TObjectTypeWj type, const QString &owner, const QString &name, const QString &procFunc,
                              const QString &, bool readOnly) override
    {
        m_opened << QStringLiteral("object %1 %2.%3 [%4]%5").arg(type).arg(owner, name, procFunc, readOnly ? QStringLiteral(" ro") : QString());
        return true;
    }
    void OpenScriptEditor(TObjectTypeWj type, const QString &owner, const QString &name, const QString &, const QString &,
                          bool, bool, int line, bool) override
    {
        m_opened << QStringLiteral("script %1 %2.%3 at %4").arg(type).arg(owner, name).arg(line);
    }
    void OpenObjectEditor(TObjectTypeWj type, const QString &owner, const QString &name, const QString &, bool, bool,
                          const QString &) override
    {
        m_opened << QStringLiteral("editor %1 %2.%3").arg(type).arg(owner, name);
    }
    void ShowMergeWindow2(const QString &caption1, const QString &caption2, const QString &text1, const QString &text2,
                          const QString &) override
    {
        m_opened << QStringLiteral("compare %1 | %2").arg(caption1, caption2) << text1 << text2;
    }

private:
    QStringList &m_opened;
};

FoundRow row(const char *type, const char *owner, const char *name, const char *parent = "", const char *lines = "")
{
    FoundRow found;
    found.Type = QString::fromLatin1(type);
    found.Owner = QString::fromLatin1(owner);
    found.Name = QString::fromLatin1(name);
    found.Parent = QString::fromLatin1(parent);
    found.FullName = found.Owner + u'.' + found.Name;
    found.Lines = QString::fromLatin1(lines);
    found.Cnt = int(HitLines(found.Lines).size());
    return found;
}

} // namespace

// The search window's result rows on SCOTT's "TEST" database: expanding them into source panels and the
// actions of the result menu.
// A search's later counts reach the rows they belong to however the grid sorts or filters them meanwhile,
// a row the filter hides included; a row removed from the set takes nothing.
TEST(FoundRowsTableTest, LaterCountsFollowTheirRowsThroughSortFilterAndRemoval)
{
    MemTable table;
    FoundRowsTable::defineFields(table);
    table.open();
    const auto found = [](const char *name) {
        FoundRow row;
        row.Name = QString::fromLatin1(name);
        row.Type = QStringLiteral("PACKAGE BODY");
        return row;
    };
    FoundRows::Batch first;
    first.added = {found("ALPHA"), found("BRAVO"), found("CHARLIE"), found("DELTA")};
    FoundRowsTable::applyBatch(table, first);
    table.setIndexFieldNames(QStringLiteral("Name DESC"));
    table.setFilter([](const RecordRef &row) { return row.value(FoundRowsTable::Name).toString() != u"BRAVO"; });
    ASSERT_TRUE(table.locate(QStringLiteral("Name"), QStringLiteral("CHARLIE")));
    table.deleteRecord(); // hidden from the set during the search
    ASSERT_TRUE(table.locate(QStringLiteral("Name"), QStringLiteral("DELTA")));

    FoundRows::Batch later;
    for (const auto &[index, count] : {std::pair{0, 5}, std::pair{1, 7}, std::pair{2, 9}, std::pair{3, 11}}) {
        FoundRow row = found("");
        row.Cnt = count;
        row.Lines = QStringLiteral(";%1;").arg(count);
        later.changed.append({index, row});
    }
    FoundRowsTable::applyBatch(table, later);

    QHash<QString, int> counts;
    for (int stored = 0; stored < table.storedRowCount(); ++stored)
        counts.insert(table.storedValueAt(stored, FoundRowsTable::Name).toString(),
                      table.storedValueAt(stored, FoundRowsTable::Cnt).toInt());
    EXPECT_EQ(counts, (QHash<QString, int>{{QStringLiteral("ALPHA"), 5}, {QStringLiteral("BRAVO"), 7}, {QStringLiteral("DELTA"), 11}}));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("DELTA")) << "the current row stays";
}

class FindResultRows : public MainWindowFixture
{
protected:
    void registerWindows() override { registerObjectOperations(); }

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Messages::install([this](const MessageRequest &request) {
            messages.append(request.text);
            return answers.isEmpty() ? int(mrYes) : answers.takeFirst();
        });
        main->actions().action(QStringLiteral("FindDatabaseObjectsAction"))->trigger();
        TaskWindow *active = main->activeTaskWindow();
        window = active ? qobject_cast<TFrmFindDatabaseObjects *>(active->taskWidget()) : nullptr;
        ASSERT_TRUE(window);
        ASSERT_TRUE(GuiTest::waitFor([this] { return !window->isConnecting(); }));
    }

    void TearDown() override
    {
        registerObjectOperations(); // in place of a recording fake
        MainWindowFixture::TearDown();
    }

    void show(const std::vector<FoundRow> &rows)
    {
        FoundRows::Batch batch;
        batch.added = rows;
        FoundRowsTable::applyBatch(window->MT_FindDbObj, batch);
    }

    QStringList names() const
    {
        QStringList result;
        for (int i = 0; i < window->MT_FindDbObj.recordCount(); ++i)
            result << FoundRowsTable::rowAt(window->MT_FindDbObj, i).Name;
        return result;
    }

    void select(std::initializer_list<int> rows)
    {
        QItemSelectionModel &selection = *window->DBGridFindDatabaseObjects->selectionModel();
        selection.clear();
        for (int r : rows)
            selection.select(window->DBGridFindDatabaseObjects->model()->index(r, FoundRowsTable::Name),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    TFrmFindDatabaseObjects *window = nullptr;
    QList<int> answers;
};

TEST_F(FindResultRows, ExpandingASourceRowShowsNumberedPanelsThatGrow)
{
    QString body = QStringLiteral("procedure p_lines is\n  v number;\nbegin\n");
    for (int line = 4; line <= 50; ++line)
        body += QStringLiteral("  v := %1;\n").arg(line);
    ExecuteSQLCommandDM(QStringLiteral("create or replace ") + body + QStringLiteral("end;"));
    show({row("PROCEDURE", "SCOTT", "P_LINES", "", ";40;1;")});
    ASSERT_TRUE(window->expandRow(0));
    FindDetailArea &area = window->detailArea();
    ASSERT_EQ(area.hitCount(), 2);
    EXPECT_EQ(area.detailHeight(), 192);
    TFrmFindDBObjExpndPanel &first = area.ensurePanel(0);
    TFrmFindDBObjExpndPanel &second = area.ensurePanel(1);
    EXPECT_EQ(first.LabelNo->text(), QStringLiteral("1"));
    EXPECT_EQ(first.firstShownNumber(), 1);
    EXPECT_EQ(first.shownText(), QStringLiteral("procedure p_lines is\n  v number;\nbegin"));
    EXPECT_EQ(second.firstShownNumber(), 38);
    EXPECT_EQ(second.shownText(), QStringLiteral("  v := 38;\n  v := 39;\n  v := 40;\n  v := 41;\n  v := 42;"));

    first.SBPlusLinesTop->click(); // already at line 1
    EXPECT_EQ(first.firstShownNumber(), 1);
    second.SBPlusLinesTop->click();
    second.SBPlusLinesBottom->click();
    EXPECT_EQ(second.firstShownNumber(), 35);
    EXPECT_EQ(second.SMSrcText->lines(), 11); // 35 to 45
    EXPECT_TRUE(second.shownText().endsWith(QStringLiteral("  v := 45;")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    QStringList opened;
    ObjectOps::install(std::make_unique<OpenedObjects>(opened));
    second.SBGo->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("script %1 SCOTT.P_LINES at 40").arg(wjProcedure)});
}

TEST_F(FindResultRows, AViewRowNumbersItsTextFromLineTwoAndAVanishedObjectSaysSo)
{
    FoundRow view = row("VIEW", "SCOTT", "V_X", "", ";2;");
    view.Src = QStringLiteral("select a,\n  b,\n  c,\n  d\nfrom t");
    show({view, row("PACKAGE BODY", "SCOTT", "GONE", "", ";3;")});
    ASSERT_TRUE(window->expandRow(0));
    TFrmFindDBObjExpndPanel &panel = window->detailArea().ensurePanel(0);
    EXPECT_EQ(panel.firstShownNumber(), 2);
    EXPECT_EQ(panel.shownText(), QStringLiteral("select a,\r\n  b,\r\n  c,"));
    panel.SBPlusLinesBottom->click();
    EXPECT_EQ(panel.shownText(), QStringLiteral("select a,\r\n  b,\r\n  c,\r\n  d\r\nfrom t"));

    EXPECT_FALSE(window->expandRow(1));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Error: Rows didn't find.\r\nPlease repeat search.")});
    EXPECT_FALSE(window->detailArea().isShowingRow());
}

TEST_F(FindResultRows, OpenTakesTheFirstHitLineOrTheTableOfAPart)
{
    QStringList opened;
    ObjectOps::install(std::make_unique<OpenedObjects>(opened));
    show({row("PACKAGE BODY", "SCOTT", "PKG", "", ";120;45;"), row("COLUMN", "SCOTT", "SAL", "SCOTT.EMP"),
          row("CONSTRAINT", "SCOTT", "EMP_PK", "SCOTT.EMP"), row("VIEW", "SCOTT", "V", "", ";3;")});
    for (int r = 0; r < 4; ++r) {
        window->MT_FindDbObj.setRecNo(r + 1);
        window->resultActions().OpenFDbObj1Click();
    }
    EXPECT_EQ(opened, (QStringList{QStringLiteral("script %1 SCOTT.PKG at 120").arg(wjPackage_Body),
                                   QStringLiteral("object %1 SCOTT.SAL [SCOTT.EMP]").arg(wjColumn),
                                   QStringLiteral("object %1 SCOTT.EMP_PK [X_EMP]").arg(wjConstraint),
                                   QStringLiteral("editor %1 SCOTT.V").arg(wjView)}));
}

TEST_F(FindResultRows, DropFollowsTheProtectionAndRemovesOnlyTheDroppedRows)
{
    for (const char *sql : {"create table drop_a (n number)", "create table drop_b (n number)"})
        ExecuteSQLCommandDM(QString::fromLatin1(sql));
    show({row("TABLE", "SCOTT", "DROP_A"), row("TABLE", "SCOTT", "KEEP"), row("TABLE", "SCOTT", "DROP_B"),
          row("TABLE", "SCOTT", "MISSING")});
    select({0, 2, 3});

    ActiveConnectionSettings().ProtDropCmd = plRefuse;
    window->resultActions().Drop(false);
    EXPECT_EQ(names().size(), 4);
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from user_tables where table_name like 'DROP%'")),
              QStringLiteral("2"));

    ActiveConnectionSettings().ProtDropCmd = plAllow;
    messages.clear();
    window->resultActions().Drop(false);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first(), QStringLiteral("Drop selected objects?"));
    // The missing table's drop fails and keeps its row.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("KEEP"), QStringLiteral("MISSING")}));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from user_tables where table_name like 'DROP%'")),
              QStringLiteral("0"));

    select({});
    window->MT_FindDbObj.setRecNo(1);
    answers = {mrNo};
    messages.clear();
    window->resultActions().Drop(true);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Drop table SCOTT.KEEP with purge?")});
    EXPECT_EQ(names().size(), 2);
}

TEST_F(FindResultRows, HideFromSetRemovesTheSelectedRowsAndKeepsTheOrder)
{
    show({row("TABLE", "SCOTT", "A"), row("TABLE", "SCOTT", "B"), row("TABLE", "SCOTT", "C"), row("TABLE", "SCOTT", "D")});
    // The grid's context menu is the result menu.
    EXPECT_EQ(window->DBGridFindDatabaseObjects->contextMenuPolicy(), Qt::CustomContextMenu);
    select({2, 0});
    window->resultActions().Hidefromset1Click();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("B"), QStringLiteral("D")}));
    EXPECT_TRUE(window->DBGridFindDatabaseObjects->selectionModel()->selectedRows().isEmpty());
    window->MT_FindDbObj.setRecNo(2);
    window->resultActions().Hidefromset1Click();
    EXPECT_EQ(names(), QStringList{QStringLiteral("B")});
}

TEST_F(FindResultRows, CompareShowsTheDdlOfTwoComparableRows)
{
    for (const char *sql : {"create table cmp_t (n number, m varchar2(5))", "create view cmp_v as select n from cmp_t",
                            "create view cmp_w as select n, m from cmp_t"})
        ExecuteSQLCommandDM(QString::fromLatin1(sql));
    show({row("VIEW", "SCOTT", "CMP_V"), row("VIEW", "SCOTT", "CMP_W"), row("TABLE", "SCOTT", "CMP_T")});
    QAction *compare = window->resultActions().menu().findChild<QAction *>(QStringLiteral("CompareFDbObj1"));
    ASSERT_TRUE(compare);
    for (const auto &[rows, shown] : {std::pair{std::vector{0, 1}, true}, std::pair{std::vector{0, 2}, false},
                                      std::pair{std::vector{1}, false}}) {
        select({});
        for (int r : rows)
            window->DBGridFindDatabaseObjects->selectionModel()->select(
                window->DBGridFindDatabaseObjects->model()->index(r, FoundRowsTable::Name),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_TRUE(window->resultActions().PMFindDatabaseObjectsPopup());
        EXPECT_EQ(compare->isVisible(), shown) << rows.size();
    }

    QStringList opened;
    ObjectOps::install(std::make_unique<OpenedObjects>(opened));
    select({0, 1});
    compare->trigger();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.at(0), QStringLiteral("compare view CMP_V | view CMP_W"));
    EXPECT_TRUE(opened.at(1).contains(QStringLiteral("select n from cmp_t"), Qt::CaseInsensitive)) << qPrintable(opened.at(1));
    EXPECT_TRUE(opened.at(2).contains(QStringLiteral("select n, m from cmp_t"), Qt::CaseInsensitive)) << qPrintable(opened.at(2));
}
