#include "platform/data/Decimal.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/sql/SqlCommand.h"
#include "sqlwindows/binds/BindValueText.h"
#include "sqlwindows/binds/TFrmBindVariables.h"
#include "tests/sqlwindows/ResultFixture.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QLocale>
#include <QTest>

namespace {

// Dates and numbers are typed in the program's formats; the German ones read "05.03.2024" and "1,5".
class GermanFormats : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

using BindValueTextTest = GermanFormats;

TEST_F(BindValueTextTest, AutoBindsANumberOnlyWhenItReadsBackAsTyped)
{
    const struct
    {
        QString text;
        OracleType type;
        QVariant value;
    } cases[] = {
        {QStringLiteral("42"), OracleType::Number, qlonglong(42)},
        {QStringLiteral("-1,5"), OracleType::Number, QVariant::fromValue(*Decimal::parse(u"-1.5"))},
        {QStringLiteral("12345678901234567890123"), OracleType::Number,
         QVariant::fromValue(*Decimal::parse(u"12345678901234567890123"))},
        {QStringLiteral("007"), OracleType::String, QStringLiteral("007")},
        {QStringLiteral("1,50"), OracleType::String, QStringLiteral("1,50")},
        {QStringLiteral("1e3"), OracleType::String, QStringLiteral("1e3")},
        {QStringLiteral("05.03.2024"), OracleType::Date, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {QStringLiteral("05.03.2024 10:11:12"), OracleType::Timestamp, QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12))},
        {QStringLiteral("King"), OracleType::String, QStringLiteral("King")},
        {QStringLiteral(" null "), OracleType::String, QVariant()},
        {QStringLiteral("Null"), OracleType::String, QVariant()},
        {QString(), OracleType::String, QVariant()},
    };
    for (const auto &each : cases) {
        BindValue param;
        param.value = QStringLiteral("old");
        assignBindText(param, bdtAuto, each.text);
        EXPECT_EQ(param.type, each.type) << each.text.toStdString();
        EXPECT_EQ(param.value, each.value) << each.text.toStdString();
        if (param.type == OracleType::String) {
            EXPECT_EQ(param.size, 16777216) << each.text.toStdString();
        }
    }
}

TEST_F(BindValueTextTest, AValueOfferedAgainKeepsItsTypeAndDigits)
{
    // What the dialog shows for a parameter bound before: binding that text again gives the same value.
    for (const QString &text : {QStringLiteral("12345678901234567890123"), QStringLiteral("007"),
                                QStringLiteral("05.03.2024"), QStringLiteral("05.03.2024 10:11:12")}) {
        BindValue first;
        assignBindText(first, bdtAuto, text);
        BindValue again;
        assignBindText(again, bindDataTypeOf(first), bindValueText(first));
        EXPECT_EQ(again.type, first.type) << text.toStdString();
        EXPECT_EQ(again.value, first.value) << text.toStdString();
    }
}

using StatementBindValuesTest = GermanFormats;

TEST_F(StatementBindValuesTest, TypedValuesAreCheckedBeforeTheyAreBound)
{
    const struct
    {
        int dataType;
        QString text;
        QString error; // empty: passes
    } cases[] = {
        {bdtInteger, QStringLiteral("12"), {}},
        {bdtInteger, QStringLiteral("3000000000"), QStringLiteral("Parameter p have no Integer value data type.")},
        {bdtInteger, QStringLiteral("NULL"), QStringLiteral("Parameter p have no Integer value data type.")},
        {bdtLargeInt, QStringLiteral("3000000000"), {}},
        {bdtLargeInt, QStringLiteral("1,5"), QStringLiteral("Parameter p have no LargeInt value data type.")},
        {bdtFloat, QStringLiteral("1,5"), {}},
        {bdtFloat, QStringLiteral("abc"), QStringLiteral("Parameter p have no Float value data type.")},
        {bdtDate, QStringLiteral("31.02.2024"), QStringLiteral("Parameter p have no Date value data type.")},
        {bdtDateTime, QStringLiteral("x"), QStringLiteral("Parameter p have no DateTime value data type.")},
        {bdtString, QStringLiteral("anything"), {}},
        {bdtAuto, QStringLiteral("anything"), {}},
    };
    for (const auto &each : cases) {
        SqlCommand command;
        command.setSql(QStringLiteral("select :ok, :p from dual"));
        StatementBindValues values;
        ASSERT_TRUE(values.fill(command));
        values.MT_Parameters.last();
        values.MT_Parameters.edit();
        values.MT_Parameters.fieldByName(QStringLiteral("DataType")).setValue(each.dataType);
        values.MT_Parameters.fieldByName(QStringLiteral("Value")).setValue(each.text);
        values.MT_Parameters.first(); // the pending edit is posted by the check
        const std::optional<BindCheckFailure> failure = values.check();
        EXPECT_EQ(failure ? failure->message : QString(), each.error) << each.text.toStdString();
        if (failure) {
            EXPECT_EQ(values.MT_Parameters.recNo(), 2);
        }
    }
}

TEST_F(StatementBindValuesTest, ValuesAreRememberedOncePerName)
{
    StatementBindValues values;
    const auto run = [&values](const QString &sql, const QStringList &given) {
        SqlCommand command;
        command.setSql(sql);
        values.fill(command);
        for (int row = 0; row < given.size(); ++row) {
            MemTable &table = row < values.MT_Parameters.recordCount() ? values.MT_Parameters : values.MT_Macros;
            table.setRecNo(row < values.MT_Parameters.recordCount() ? row + 1 : row - values.MT_Parameters.recordCount() + 1);
            table.edit();
            table.fieldByName(QStringLiteral("Value")).setValue(given.at(row));
            table.post();
        }
        values.bindTo(command);
    };
    run(QStringLiteral("select :a, :b from &t"), {QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("dual")});
    run(QStringLiteral("select :a, :b from &t"), {QStringLiteral("5"), QStringLiteral("null"), QStringLiteral("dual")});
    run(QStringLiteral("select :a from &t"), {QStringLiteral("6"), QStringLiteral(" ")});
    EXPECT_EQ(values.rememberedValues(StatementBindValues::mvParameter, QStringLiteral("a")),
              (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    EXPECT_EQ(values.rememberedValues(StatementBindValues::mvParameter, QStringLiteral("b")), QStringList{QStringLiteral("5")});
    EXPECT_EQ(values.rememberedValues(StatementBindValues::mvMacro, QStringLiteral("t")), QStringList{QStringLiteral("dual")});
}

TEST_F(StatementBindValuesTest, ClearAllEmptiesEveryValue)
{
    SqlCommand command;
    command.setSql(QStringLiteral("select :a from &t"));
    command.paramByName(QStringLiteral("a")).value = 5;
    command.paramByName(QStringLiteral("a")).type = OracleType::Integer;
    command.setMacro(QStringLiteral("t"), QStringLiteral("dual"));
    StatementBindValues values;
    values.fill(command);
    EXPECT_EQ(values.MT_Parameters.valueAt(0, 1).toInt(), int(bdtInteger));
    EXPECT_EQ(values.MT_Parameters.valueAt(0, 2).toString(), QStringLiteral("5"));
    EXPECT_EQ(values.MT_Macros.valueAt(0, 1).toString(), QStringLiteral("dual"));
    values.clearAll();
    EXPECT_EQ(values.MT_Parameters.valueAt(0, 2).toString(), QStringLiteral("NULL"));
    EXPECT_TRUE(values.MT_Macros.valueAt(0, 1).isNull());
}

class BindVariablesDialogTest : public ResultFixture
{
protected:
    TFrmBindVariables dialog;
};

TEST_F(BindVariablesDialogTest, MacrosAndParametersReachTheStatement)
{
    createTable(3);
    OracleQuery &query = result.ACustomSmartQuery;
    result.PrepareRun(QStringLiteral("select &cols from &tab where n = :n"));
    ASSERT_TRUE(dialog.Prepare(query.command()));
    EXPECT_FALSE(dialog.GBParameters->isHidden());
    EXPECT_FALSE(dialog.GBMacros->isHidden());
    StatementBindValues &values = dialog.values();
    values.MT_Macros.first();
    values.MT_Macros.edit();
    values.MT_Macros.fieldByName(QStringLiteral("Value")).setValue(QStringLiteral("n, name"));
    values.MT_Macros.next();
    values.MT_Macros.edit();
    values.MT_Macros.fieldByName(QStringLiteral("Value")).setValue(QStringLiteral("t"));
    values.MT_Parameters.edit();
    values.MT_Parameters.fieldByName(QStringLiteral("Value")).setValue(QStringLiteral("2"));
    ASSERT_TRUE(dialog.OKClick());
    values.bindTo(query.command());

    result.SmartQuery.open();
    ASSERT_EQ(result.SmartQuery.recordCount(), 1);
    EXPECT_EQ(result.SmartQuery.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("name 2"));
}

TEST_F(BindVariablesDialogTest, AStatementWithoutParametersOrMacrosAsksNothing)
{
    SqlCommand command;
    command.setSql(QStringLiteral("select 1 from dual"));
    EXPECT_EQ(dialog.BindVariables(command), int(mrOk));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(BindVariablesDialogTest, EnterActsAsOKAndTheCheckKeepsTheDialogOpen)
{
    SqlCommand command;
    command.setSql(QStringLiteral("select :p from dual"));
    ASSERT_TRUE(dialog.Prepare(command));
    EXPECT_TRUE(dialog.GBMacros->isHidden());
    dialog.values().MT_Parameters.edit();
    dialog.values().MT_Parameters.fieldByName(QStringLiteral("DataType")).setValue(int(bdtInteger));
    dialog.values().MT_Parameters.fieldByName(QStringLiteral("Value")).setValue(QStringLiteral("x"));
    dialog.show();

    QTest::keyClick(dialog.DBGridParameters, Qt::Key_Return); // posts the edit
    QTest::keyClick(dialog.DBGridParameters, Qt::Key_Return); // OK: refused
    EXPECT_EQ(messages, QStringList{QStringLiteral("Parameter p have no Integer value data type.")});
    EXPECT_TRUE(dialog.isVisible());

    dialog.values().MT_Parameters.edit();
    dialog.values().MT_Parameters.fieldByName(QStringLiteral("Value")).setValue(QStringLiteral("7"));
    dialog.values().MT_Parameters.post();
    QTest::keyClick(dialog.DBGridParameters, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));

    dialog.show();
    QTest::keyClick(dialog.DBGridParameters, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
}

} // namespace
