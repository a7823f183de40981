#include "core/clipboard/ClipboardKeys.h"
#include "core/controls/GridHelpers.h"
#include "core/controls/WindowHelpers.h"
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(WindowLockTest, NestedLocksNeedAsManyUnlocks)
{
    QWidget window;
    QWidget child(&window);
    LockWindow(child);
    LockWindow(window);
    EXPECT_FALSE(window.updatesEnabled());
    UnLockWindow(child);
    EXPECT_FALSE(window.updatesEnabled());
    UnLockWindow(window);
    EXPECT_TRUE(window.updatesEnabled());
    UnLockWindow(window); // one too many does not unbalance the next lock
    EXPECT_EQ(WindowLockCount(), 0);
}

TEST(ActionStatesTest, OnlyTheActionsThatWereOnComeBack)
{
    QAction a, b, c;
    b.setEnabled(false);
    quint64 states = ~quint64(0);
    ActionsStateSaveAndDisable({&a, &b, &c}, states);
    EXPECT_EQ(states, 0b101u);
    EXPECT_FALSE(a.isEnabled() || b.isEnabled() || c.isEnabled());
    ActionsStateLoadAndEnable({&a, &b, &c}, states);
    EXPECT_TRUE(a.isEnabled() && c.isEnabled());
    EXPECT_FALSE(b.isEnabled());

    // Saved while all were off: nothing is switched on.
    ActionsStateSaveAndDisable({&a, &b, &c}, states);
    ActionsStateSaveAndDisable({&a, &b, &c}, states);
    ActionsStateLoadAndEnable({&a, &b, &c}, states);
    EXPECT_FALSE(a.isEnabled() || b.isEnabled() || c.isEnabled());
}

TEST(FormPlacementTest, ANewFormIsCentredAndASavedOneComesBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("forms.ini"));
    QWidget main;
    main.setGeometry(100, 200, 800, 600);
    QWidget form;
    form.setObjectName(QStringLiteral("FrmFind"));
    form.resize(200, 100);
    LoadFormSizeAndPosition(form, file, main);
    EXPECT_EQ(form.pos(), QPoint(100 + 400 - 100, 200 + 300 - 50));

    form.setGeometry(10, 20, 300, 150);
    SaveFormSizeAndPosition(form, file);
    QWidget again;
    again.setObjectName(QStringLiteral("FrmFind"));
    LoadFormSizeAndPosition(again, file, main);
    EXPECT_EQ(again.geometry(), QRect(10, 20, 300, 150));
}

TEST(FullScreenTest, LeavingRestoresTheStateBefore)
{
    QWidget main;
    main.showMaximized();
    ChangeAppFullScreenMode(main);
    EXPECT_TRUE(IsAppFullScreen());
    EXPECT_TRUE(main.windowState() & Qt::WindowFullScreen);
    ChangeAppFullScreenMode(main);
    EXPECT_FALSE(IsAppFullScreen());
    EXPECT_EQ(main.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized), Qt::WindowMaximized);

    main.showNormal();
    ChangeAppFullScreenMode(main);
    ChangeAppFullScreenMode(main);
    EXPECT_EQ(main.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized), Qt::WindowNoState);
}

TEST(ClipboardKeysTest, KeysAndTheOneLinePasteBuffer)
{
    const struct
    {
        char16_t key;
        bool copy, paste, copyPaste, all;
    } cases[] = {{1, false, false, true, true}, {3, true, false, true, false}, {22, false, true, true, false},
                 {24, false, false, true, false}, {26, false, false, true, false}, {u'c', false, false, false, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(CtrlDownCopy(QChar(c.key)), c.copy) << int(c.key);
        EXPECT_EQ(CtrlDownPaste(QChar(c.key)), c.paste) << int(c.key);
        EXPECT_EQ(CtrlDownCopyPaste(QChar(c.key)), c.copyPaste) << int(c.key);
        EXPECT_EQ(CtrlA(QChar(c.key)), c.all) << int(c.key);
    }

    QClipboard &clipboard = *QGuiApplication::clipboard();
    clipboard.setText(QStringLiteral("select 1\r\nfrom dual"));
    UpdatePasteBufferOnlyOneLine(clipboard);
    EXPECT_EQ(clipboard.text(), QStringLiteral("select 1"));
    EXPECT_EQ(FirstLineOnly(QStringLiteral("a\nb\rc")), QStringLiteral("a"));

    QBuffer buffer;
    buffer.setData("skip\xc3\xa4\xc3\xb6");
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(4);
    StreamToClipboard(buffer, clipboard);
    EXPECT_EQ(clipboard.text(), QStringLiteral("äö"));
}

class GridHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.addField({QStringLiteral("ID"), FieldKind::Integer});
        table.addField({QStringLiteral("Name"), FieldKind::String, 100});
        table.open();
        for (int i = 1; i <= 5; ++i)
            table.appendRow({i, QStringLiteral("row %1 with a rather long text in it").arg(i)});
        table.first();
        grid.setDataSet(&table);
        Messages::install([this](const MessageRequest &request) {
            questions << request.text;
            return answer;
        });
    }
    void TearDown() override { Messages::install({}); }

    QList<int> ids() const
    {
        QList<int> list;
        for (int row = 0; row < table.recordCount(); ++row)
            list << table.valueAt(row, 0).toInt();
        return list;
    }

    MemTable table;
    DataGrid grid;
    QStringList questions;
    int answer = mrYes;
};

TEST_F(GridHelpersTest, DeletesTheSelectedRowsOrTheCurrentOneAfterAsking)
{
    grid.selectionModel()->select(grid.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.selectionModel()->select(grid.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    answer = mrNo;
    DeleteSelectedRecords(grid, table);
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4, 5}));

    answer = mrYes;
    DeleteSelectedRecords(grid, table);
    EXPECT_EQ(ids(), (QList<int>{1, 3, 5}));
    EXPECT_EQ(questions.last(), QStringLiteral("Do you really want to delete selected record(s)?"));

    grid.clearSelection();
    table.setRecNo(2);
    table.edit();
    table.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("changed"));
    DeleteSelectedRecords(grid, table); // the pending edit is dropped, the current row deleted
    EXPECT_EQ(ids(), (QList<int>{1, 5}));

    table.emptyTable();
    questions.clear();
    DeleteSelectedRecords(grid, table);
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(GridHelpersTest, FittedColumnsAreWidenedAndCapped)
{
    int scrolls = 0;
    table.setHandler(DataSetEvent::AfterScroll, [&scrolls](DataSet &) { ++scrolls; });
    OptimizeAllColsWidthPlus(grid, table, 120);
    EXPECT_EQ(grid.columnWidth(1), 120);
    grid.resizeColumnToContents(0);
    const int fitted = grid.columnWidth(0);
    OptimizeColsWidth(grid, table, {QStringLiteral("ID")}, 7, 1000);
    EXPECT_EQ(grid.columnWidth(0), fitted + 7);
    EXPECT_EQ(scrolls, 0);
    EXPECT_TRUE(table.handler(DataSetEvent::AfterScroll)); // attached again
    EXPECT_THROW(OptimizeColsWidth(grid, table, {QStringLiteral("Nope")}, 0, 100), Error);
}

TEST_F(GridHelpersTest, LoadingStateDisablesTheGridUntilItEnds)
{
    StartLoadingEx(grid, QStringLiteral("Loading..."));
    EXPECT_TRUE(IsLoading(grid));
    EXPECT_FALSE(grid.isEnabled());
    StartLoadingEx(grid, QStringLiteral("Still loading..."));
    EndLoadingEx(grid);
    EXPECT_FALSE(IsLoading(grid));
    EXPECT_TRUE(grid.isEnabled());
}

} // namespace
