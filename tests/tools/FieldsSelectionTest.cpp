#include "tests/objects/DemoMainSession.h"
#include "tests/support/GuiTest.h"
#include "tools/export/TFrmFieldsSelection.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class FieldsSelectionTest : public DemoMainSession
{
protected:
    void SetUp() override
    {
        DemoMainSession::SetUp();
        OracleQuery query(&dm->OraSessionMain);
        query.setSql(QStringLiteral("create table fs_t (id number(10,2), name varchar2(30), name2 varchar2(30 char), "
                                    "\"Mixed\" date)"));
        query.execute();
    }

    QStringList checkedNames(const TFrmFieldsSelection &dialog) const
    {
        QStringList names;
        const MemTable &table = dialog.MT_Fields;
        for (int r = 0; r < table.recordCount(); ++r)
            if (table.valueAt(r, 0).toBool())
                names.append(table.valueAt(r, 1).toString());
        return names;
    }
};

TEST_F(FieldsSelectionTest, PreselectsWholeWordsWithoutRegardToCaseAndGivesTheChoiceBack)
{
    struct Case
    {
        QString fields;
        bool all;
        QStringList checked;
    };
    const QStringList everyColumn = {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("NAME2"),
                                     QStringLiteral("\"Mixed\"")};
    const Case cases[] = {
        {QStringLiteral("*"), true, everyColumn},
        {QString(), true, everyColumn},
        {QStringLiteral("ID, NAME"), false, {QStringLiteral("ID"), QStringLiteral("NAME")}},
        {QStringLiteral("id, name"), false, {QStringLiteral("ID"), QStringLiteral("NAME")}},
        {QStringLiteral("NAME2, \"Mixed\""), false, {QStringLiteral("NAME2"), QStringLiteral("\"Mixed\"")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields.toStdString());
        TFrmFieldsSelection dialog;
        dialog.load(c.fields, QStringLiteral("DEMO"), QStringLiteral("FS_T"));
        EXPECT_EQ(dialog.RBAllFields->isChecked(), c.all);
        EXPECT_EQ(dialog.DBGridFieldsSelection->isEnabled(), !c.all);
        EXPECT_EQ(checkedNames(dialog), c.checked);
        EXPECT_EQ(dialog.chosenFields(), c.all ? QStringLiteral("*") : c.checked.join(QStringLiteral(", ")));
    }

    TFrmFieldsSelection dialog;
    dialog.load(QStringLiteral("ID"), QStringLiteral("DEMO"), QStringLiteral("FS_T"));
    QStringList types;
    for (int r = 0; r < dialog.MT_Fields.recordCount(); ++r)
        types.append(dialog.MT_Fields.valueAt(r, 2).toString());
    EXPECT_EQ(types.at(0), QStringLiteral("NUMBER(10,2)"));
    EXPECT_TRUE(types.at(1).startsWith(QStringLiteral("VARCHAR2(30"))) << types.at(1).toStdString();
    EXPECT_EQ(types.at(3), QStringLiteral("DATE"));
    // None checked: an empty choice, which the next call reads as all columns.
    dialog.MT_Fields.first();
    dialog.MT_Fields.edit();
    dialog.MT_Fields.fieldByName(QStringLiteral("Ch")).setValue(false);
    dialog.MT_Fields.post();
    EXPECT_EQ(dialog.chosenFields(), QString());
    dialog.RBAllFields->click();
    EXPECT_FALSE(dialog.DBGridFieldsSelection->isEnabled());
    EXPECT_EQ(dialog.chosenFields(), QStringLiteral("*"));
}

TEST_F(FieldsSelectionTest, OkReplacesTheChoiceAndCancelKeepsIt)
{
    for (const bool ok : {false, true}) {
        QString fields = QStringLiteral("ID");
        QTimer::singleShot(0, [ok] {
            auto *dialog = GuiTest::findTopLevel<TFrmFieldsSelection>();
            ASSERT_NE(dialog, nullptr);
            dialog->RBAllFields->click();
            ok ? dialog->accept() : dialog->reject();
        });
        EXPECT_EQ(ShowFrmFieldsSelection(fields, QStringLiteral("DEMO"), QStringLiteral("FS_T")), ok);
        EXPECT_EQ(fields, ok ? QStringLiteral("*") : QStringLiteral("ID"));
    }
}

// Every field unchecked would export "select  from FS_T": OK says so and the dialog stays.
TEST_F(FieldsSelectionTest, OkWithNoFieldCheckedIsRefused)
{
    TFrmFieldsSelection dialog;
    dialog.load(QStringLiteral("ID"), QStringLiteral("DEMO"), QStringLiteral("FS_T"));
    dialog.show();
    const auto setId = [&dialog](bool checked) {
        dialog.MT_Fields.first();
        dialog.MT_Fields.edit();
        dialog.MT_Fields.fieldByName(QStringLiteral("Ch")).setValue(checked);
    };
    setId(false); // left in edit: OK posts it
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    ok->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.value(messages.size() - 1), QStringLiteral("Please choose at least one field."));
    setId(true);
    ok->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
