#include "core/services/ValueEditorServices.h"
#include "platform/data/DataSetModel.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/OracleSql.h"
#include "platform/grid/DataGrid.h"
#include "sqlwindows/valueeditor/TFrmValueEditor.h"
#include "sqlwindows/valueeditor/ValueEditorRegistration.h"
#include "sqlwindows/valueeditor/ValueImagePage.h"
#include "tests/sqlwindows/ResultFormFixture.h"
#include "tests/support/ImageBytes.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A result form over DOCS(ID, TITLE, BODY CLOB, PIC BLOB) with the value editor installed.
class ValueEditorGridTest : public ResultFormTest
{
protected:
    void SetUp() override
    {
        ResultFormTest::SetUp();
        registerValueEditors();
        ExecuteSQLCommandDM(QStringLiteral("create table docs (id number, title varchar2(40), body clob, pic blob)"));
        ExecuteSQLCommandDM(QStringLiteral("insert into docs values (1, 'first', 'the whole text', null)"));
        ExecuteSQLCommandDM(QStringLiteral("commit"));
    }

    void TearDown() override
    {
        ValueEditors::install(nullptr);
        ResultFormTest::TearDown();
    }

    // Clicks the edit button of `column` in the first row; `act` runs in the editor, which then
    // closes with OK. Returns whether the editor showed.
    bool editCell(int column, const std::function<void(TFrmValueEditor &)> &act)
    {
        bool shown = false;
        auto *poll = new QTimer(form);
        QObject::connect(poll, &QTimer::timeout, poll, [&shown, &act, poll] {
            if (auto *editor = GuiTest::findTopLevel<TFrmValueEditor>()) {
                poll->stop();
                shown = true;
                act(*editor);
                editor->OKClick();
            }
        });
        poll->start(10);
        DataGrid &grid = form->DBGridSelectResult();
        Q_EMIT grid.editButtonClicked(grid.model()->index(0, column));
        delete poll;
        return shown;
    }

    DataSet &table() { return form->result().SmartQuery; }
    int column(const char *name) { return table().fieldByName(QString::fromLatin1(name)).index(); }
    void post() { form->toolButton(QStringLiteral("tbPost"))->trigger(); }
    // What the window's session, which posted the changes, reads.
    QString stored(const QString &sql) { return SelectSQLCommandDM(sql, {}, {}, host->windowSession()); }
};

TEST_F(ValueEditorGridTest, AClobCellIsEditedInTheValueEditorAndPosted)
{
    runQuery(QStringLiteral("select * from docs"));
    QString seen;
    ASSERT_TRUE(editCell(column("BODY"), [&seen](TFrmValueEditor &editor) {
        seen = editor.SynMemoText().text();
        editor.SynMemoText().setText(QStringLiteral("новый текст ✓"));
    }));
    EXPECT_EQ(seen, QStringLiteral("the whole text"));
    EXPECT_EQ(table().state(), DataSetState::Edit);
    post();
    EXPECT_EQ(table().state(), DataSetState::Browse) << messages.join(u'\n').toStdString();
    EXPECT_EQ(stored(QStringLiteral("select body from docs where id = 1")), QStringLiteral("новый текст ✓"));
}

TEST_F(ValueEditorGridTest, LargeValuesLeftAsPlaceholdersAreNeverWrittenOver)
{
    const QByteArray jpeg = GuiTest::imageBytes(QSize(80, 40), Qt::darkCyan, "JPG");
    ASSERT_FALSE(jpeg.isEmpty());
    OracleSql update(host->windowSession());
    update.setSql(QStringLiteral("update docs set pic = :pic"));
    BindValue &pic = update.paramByName(QStringLiteral("pic"));
    pic.type = OracleType::Blob;
    pic.value = jpeg;
    update.execute();
    host->windowSession()->commit();
    runQuery(QStringLiteral("select * from docs"));

    table().edit();
    table().setValue(column("TITLE"), QStringLiteral("renamed"));
    post();
    ASSERT_EQ(table().state(), DataSetState::Browse) << messages.join(u'\n').toStdString();
    EXPECT_EQ(stored(QStringLiteral("select title || '/' || body || '/' || length(pic) from docs")),
              QStringLiteral("renamed/the whole text/%1").arg(jpeg.size()));
    EXPECT_EQ(table().valueAt(0, column("BODY")).toString(), QStringLiteral("(CLOB)"));

    // The picture opens on the Image page; OK without a change writes nothing.
    QString info;
    ASSERT_TRUE(editCell(column("PIC"), [&info](TFrmValueEditor &editor) {
        if (editor.currentPage() == TFrmValueEditor::TSImage)
            info = editor.ImagePage().infoText();
    }));
    EXPECT_EQ(info, QStringLiteral(" JPEG  80 x 40"));
    EXPECT_EQ(table().state(), DataSetState::Browse);
}

TEST_F(ValueEditorGridTest, AReadOnlyFieldOpensAReadOnlyEditor)
{
    runQuery(QStringLiteral("select * from docs"));
    // As an expression becomes once the result is edited.
    table().fieldByName(QStringLiteral("TITLE")).setReadOnly(true);
    bool readOnly = false;
    ASSERT_TRUE(editCell(column("TITLE"), [&readOnly](TFrmValueEditor &editor) {
        readOnly = editor.FReadOnlyEditor;
    }));
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(table().state(), DataSetState::Browse);
}

} // namespace
