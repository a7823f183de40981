#include "core/controls/GridHelpers.h"
#include "editors/table/TFrmEditorTable.h"
#include "platform/grid/DataGrid.h"
#include "shell/mainwindow/MainActions.h"
#include "tests/editors/EditorFixture.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QTableView>

namespace {

// An editor's design ends only by the user's word: a new object's form asks before it goes, an
// existing table is renamed through its menu only, and an object the dictionary no longer has opens
// as a new one, saying so.
class NothingLostEditors : public EditorFixture
{
protected:
    TFrmTemplateObjectEditor &open(TObjectTypeWj type, const QString &name, bool isNew)
    {
        ObjectOps::get().OpenObjectEditor(type, QStringLiteral("DEMO"), name, {}, isNew, false, {});
        TFrmTemplateObjectEditor &editor = activeEditor();
        waitForLoad(editor);
        return editor;
    }

    // Close as the user clicks it; true when the window went.
    static bool close(TFrmTemplateObjectEditor &editor)
    {
        const QPointer<QWidget> window(&editor);
        click(editor, "bClose");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    static QStringList gridsStillLoading(const QWidget &editor)
    {
        QStringList loading;
        for (const QTableView *grid : editor.findChildren<QTableView *>()) {
            if (IsLoading(*grid))
                loading << grid->objectName();
        }
        return loading;
    }
};

struct EditorKind
{
    TObjectTypeWj type;
    const char *kindWord;
};

const EditorKind kEditorKinds[] = {
    {wjTable, "Table"},
    {wjView, "View"},
    {wjMaterialized_View, "Materialized view"},
    {wjMaterialized_View_Log, "MV Log"},
    {wjSequence, "Sequence"},
    {wjSynonym, "Synonym"},
    {wjDirectory, "Directory"},
    {wjLibrary, "Library"},
    {wjDatabase_Link, "Database link"},
    {wjQueue, "Queue"},
    {wjQueue_Table, "Queue table"},
    {wjUser, "User"},
    {wjSchedule, "DBMS_Scheduler.Schedule"},
    {wjWindow, "DBMS_Scheduler.Window"},
    {wjWindows_Group, "DBMS_Scheduler.Window_Group"},
    {wjChain, "DBMS_Scheduler.Chain"},
    {wjProgram, "DBMS_Scheduler.Program"},
    {wjJob, "DBMS_Scheduler.Job"},
    {wjJob_Class, "DBMS_Scheduler.Job class"},
};

TEST_F(NothingLostEditors, AnObjectTheDictionaryNoLongerHasOpensAsANewOneAndSaysSo)
{
    for (const EditorKind &kind : kEditorKinds) {
        SCOPED_TRACE(kind.kindWord);
        messages.clear();
        TFrmTemplateObjectEditor &editor = open(kind.type, QStringLiteral("GONE_SINCE_LISTED"), false);
        ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join(u'\n'));
        EXPECT_TRUE(messages.first().startsWith(QString::fromLatin1(kind.kindWord) + u' ')) << qPrintable(messages.first());
        EXPECT_TRUE(messages.first().endsWith(QStringLiteral("GONE_SINCE_LISTED not found in database")))
            << qPrintable(messages.first());
        EXPECT_TRUE(editor.bNewObject);
        EXPECT_EQ(gridsStillLoading(editor), QStringList());
        // Nothing was designed on it yet: it closes without a question.
        answer = mrCancel;
        EXPECT_TRUE(close(editor));
        EXPECT_EQ(messages.size(), 1) << qPrintable(messages.join(u'\n'));
        answer = mrOk;
    }
}

TEST_F(NothingLostEditors, ANewObjectsEditorAsksBeforeItsDesignGoesAndNotBefore)
{
    // Untouched, every kind closes at once.
    for (const EditorKind &kind : kEditorKinds) {
        SCOPED_TRACE(kind.kindWord);
        TFrmTemplateObjectEditor &editor = open(kind.type, QString(), true);
        answer = mrCancel;
        EXPECT_TRUE(close(editor));
        EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
        messages.clear();
    }

    // The same from File > New, where the browser's chosen user fills the owner.
    for (const char *action : {"NewObjectSynonymAction", "NewObjectTableAction", "NewObjectViewAction",
                               "NewObjectSequenceAction", "NewObjectLibraryAction"}) {
        SCOPED_TRACE(action);
        main->actions().action(QString::fromLatin1(action))->trigger();
        auto &editor = activeEditor<TFrmTemplateObjectEditor>();
        waitForLoad(editor);
        answer = mrCancel;
        EXPECT_TRUE(close(editor));
        EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
        messages.clear();
    }

    // A table with a name and a column is a design.
    auto &table = static_cast<TFrmEditorTable &>(open(wjTable, QString(), true));
    QTest::keyClicks(&edit(table, "ETableName"), QStringLiteral("W2_NEW"));
    table.findChild<QAction *>(QStringLiteral("tbEditTableAddColumn"))->trigger();
    const MemTable &columns = table.tables().MT_Columns;
    DataGrid &grid = table.gridOf(columns);
    const int row = grid.currentIndex().row();
    grid.model()->setData(grid.model()->index(row, columns.fieldByName(QStringLiteral("COLUMN_NAME")).index()),
                          QStringLiteral("C1"));
    grid.model()->setData(grid.model()->index(row, columns.fieldByName(QStringLiteral("Type")).index()),
                          QStringLiteral("NUMBER"));

    answer = mrCancel;
    EXPECT_FALSE(close(table));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Save changes?")});
    answer = mrYes;
    EXPECT_FALSE(close(table));
    waitForLoad(table);
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from user_tab_columns where table_name = 'W2_NEW'")),
              QStringLiteral("1"));
    // Created, it is the table's editor: unchanged, it closes without a question.
    messages.clear();
    EXPECT_TRUE(close(table));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
}

TEST_F(NothingLostEditors, AnExistingTablesNameAndOwnerTakeNoTyping)
{
    auto &table = static_cast<TFrmEditorTable &>(open(wjTable, QStringLiteral("EMPLOYEES"), false));
    QLineEdit &name = edit(table, "ETableName");
    EXPECT_TRUE(name.isReadOnly());
    QTest::keyClicks(&name, QStringLiteral("X"));
    EXPECT_EQ(name.text(), QStringLiteral("EMPLOYEES"));
    auto *owner = table.findChild<QComboBox *>(QStringLiteral("CBOwner"));
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(owner->lineEdit(), nullptr);
    EXPECT_TRUE(owner->lineEdit()->isReadOnly());
    answer = mrCancel;
    EXPECT_TRUE(close(table));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
}

} // namespace
