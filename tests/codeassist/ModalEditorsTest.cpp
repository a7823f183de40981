#include "codeassist/completion/PopupData.h"
#include "codeassist/editors/CheckCompletionRows.h"
#include "codeassist/editors/EditorFileButtons.h"
#include "codeassist/editors/TFrmSQLTextEditor.h"
#include "codeassist/editors/TFrmTextEditor.h"
#include "codeassist/search/TFrmSearchAndReplaceText.h"
#include "core/files/TextFile.h"
#include "core/messages/Messages.h"
#include "platform/data/MemTable.h"
#include "platform/editor/SyntaxEditor.h"
#include "tests/support/GuiTest.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs `act` on the modal form of the class once it shows.
template<class Form>
void whenShown(std::function<void(Form &)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        Form *form = nullptr;
        GuiTest::waitFor([&form] { return (form = GuiTest::findTopLevel<Form>()) != nullptr; });
        if (form)
            act(*form);
    });
}

TEST(ModalEditorsTest, TheTextEditorCountsOnlyAChangedTextAndWritesItBackUnlessReadOnly)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("loaded.txt"));
    SaveStringToFile(file, QStringLiteral("from a file"));
    struct Case
    {
        const char *name;
        bool readOnly;
        std::function<void(TFrmTextEditor &)> act;
        bool result;
        QString text;
    };
    const Case cases[] = {
        {"OK unchanged", false, [](TFrmTextEditor &form) { form.bOK->click(); }, false, QStringLiteral("first\r\nsecond")},
        {"OK changed", false,
         [](TFrmTextEditor &form) {
             form.Memo1->moveCursor(QTextCursor::End);
             form.Memo1->insertPlainText(QStringLiteral("!"));
             form.bOK->click();
         },
         true, QStringLiteral("first\r\nsecond!")},
        {"Cancel changed", false,
         [](TFrmTextEditor &form) {
             form.Memo1->insertPlainText(QStringLiteral("x"));
             form.bCancel->click();
         },
         false, QStringLiteral("first\r\nsecond")},
        {"read-only, a file opened", true,
         [&file](TFrmTextEditor &form) {
             form.files->loadFile(file);
             form.bOK->click();
         },
         true, QStringLiteral("first\r\nsecond")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString text = QStringLiteral("first\r\nsecond");
        whenShown<TFrmTextEditor>(c.act);
        EXPECT_EQ(ShowTextEditor(text, 584, c.readOnly), c.result);
        EXPECT_EQ(text, c.text);
    }

    for (const auto &[asked, width] : {std::pair{430, 430}, std::pair{150, 200}}) {
        int shownWidth = 0;
        whenShown<TFrmTextEditor>([&shownWidth](TFrmTextEditor &form) {
            shownWidth = form.width();
            form.reject();
        });
        QString text;
        ShowTextEditor(text, asked, false);
        EXPECT_EQ(shownWidth, width);
    }
}

TEST(ModalEditorsTest, TheSqlTextEditorCountsOnlyAChangedTextAndKeepsItOnAFailedOpen)
{
    QStringList messages;
    Messages::install([&messages](const MessageRequest &request) {
        messages.append(request.text);
        return int(mrOk);
    });
    QString text = QStringLiteral("select 1 from dual");
    whenShown<TFrmSQLTextEditor>([](TFrmSQLTextEditor &form) { form.bOK->click(); });
    EXPECT_FALSE(ShowSQLTextEditor(text, false, steUnknown, nullptr, QString()));

    whenShown<TFrmSQLTextEditor>([](TFrmSQLTextEditor &form) {
        EXPECT_EQ(form.SynMemo1->caretOffset(), 0);
        form.files->loadFile(QStringLiteral("/no/such/file.sql")); // shows its error, keeps the text
        QTest::keyClick(form.SynMemo1, Qt::Key_End);
        QTest::keyClicks(form.SynMemo1, QStringLiteral(" where 1 = 1"));
        form.bOK->click();
    });
    EXPECT_TRUE(ShowSQLTextEditor(text, false, steUnknown, nullptr, QString()));
    EXPECT_EQ(text, QStringLiteral("select 1 from dual where 1 = 1"));

    whenShown<TFrmSQLTextEditor>([](TFrmSQLTextEditor &form) {
        EXPECT_TRUE(form.SynMemo1->isReadOnly());
        QTest::keyClick(form.SynMemo1, Qt::Key_Escape);
    });
    EXPECT_FALSE(ShowSQLTextEditor(text, true, steUnknown, nullptr, QStringLiteral("caption")));
    EXPECT_EQ(messages.size(), 1);

    // Ctrl+F opens the search window over the form; the first Esc closes it, the second the form.
    bool searchShown = false;
    bool formOpenAfterFirstEsc = false;
    whenShown<TFrmSQLTextEditor>([&](TFrmSQLTextEditor &form) {
        QTest::keyClick(form.SynMemo1, Qt::Key_F, Qt::ControlModifier);
        searchShown = FrmSearchAndReplaceText && FrmSearchAndReplaceText->isVisible()
            && FrmSearchAndReplaceText->parentWidget() == &form;
        QTest::keyClick(form.SynMemo1, Qt::Key_Escape);
        formOpenAfterFirstEsc = form.isVisible() && !(FrmSearchAndReplaceText && FrmSearchAndReplaceText->isVisible());
        QTest::keyClick(form.SynMemo1, Qt::Key_Escape);
    });
    EXPECT_FALSE(ShowSQLTextEditor(text, false, steUnknown, nullptr, QString()));
    EXPECT_TRUE(searchShown);
    EXPECT_TRUE(formOpenAfterFirstEsc);
    Messages::install(nullptr);
}

// A table of the given fields with two rows of the values, filtered, on its second row.
std::unique_ptr<MemTable> columnTable(const QStringList &fields, const QVariantList &values)
{
    auto table = std::make_unique<MemTable>();
    for (const QString &field : fields)
        table->addField({field, FieldKind::String, 100});
    table->open();
    table->appendRow(values);
    table->appendRow(values);
    table->setFilter([](const RecordRef &) { return true; });
    table->setRecNo(2);
    return table;
}

TEST(ModalEditorsTest, CheckCompletionOffersTheColumnsWhateverTheirFieldsAreCalledThenTheFunctions)
{
    MemTable functions;
    CreatePopupDataTable(functions);
    AppendPopupRow(functions, QStringLiteral("NVL"), QStringLiteral("function"));
    struct Case
    {
        const char *name;
        std::unique_ptr<MemTable> columns;
        QStringList rows; // name/type/comment
    };
    Case cases[] = {
        {"COLUMN_NAME, COMMENTS",
         columnTable({QStringLiteral("COLUMN_NAME"), QStringLiteral("TYPE"), QStringLiteral("COMMENTS")},
                     {QStringLiteral("SALARY"), QStringLiteral("NUMBER(8,2)"), QStringLiteral("Monthly")}),
         {QStringLiteral("salary/number(8,2)/Monthly"), QStringLiteral("salary/number(8,2)/Monthly"),
          QStringLiteral("NVL/function/")}},
        {"NAME, COMMENT, no TYPE",
         columnTable({QStringLiteral("NAME"), QStringLiteral("COMMENT")}, {QStringLiteral("Id"), QStringLiteral("key")}),
         {QStringLiteral("id//key"), QStringLiteral("id//key"), QStringLiteral("NVL/function/")}},
        {"no table", nullptr, {QStringLiteral("NVL/function/")}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemTable rows;
        CreatePopupDataTable(rows);
        LoadCheckCompletionRows(rows, c.columns.get(), &functions);
        QStringList shown;
        for (int row = 0; row < rows.recordCount(); ++row)
            shown.append(rows.valueAt(row, pfName).toString() + u'/' + rows.valueAt(row, pfType).toString() + u'/'
                         + rows.valueAt(row, pfComment).toString());
        EXPECT_EQ(shown, c.rows);
        if (c.columns) {
            EXPECT_TRUE(c.columns->isFiltered());
            EXPECT_EQ(c.columns->recNo(), 2);
        }
    }
}

} // namespace
