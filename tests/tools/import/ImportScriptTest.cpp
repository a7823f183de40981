/*
 * Checks the SQL text that the import builds, by exact comparison and without a database. Tests of
 * insert statements load the in-memory table with fill(), pair its columns with destinations
 * through mapped(), and hand both to an ImportInsert, which gives either literals for one row or
 * one statement with binds. importScriptText() and importScriptRows() then join such statements
 * with commits. The initializing and finalizing scripts are tested apart from this, from options,
 * constraint and trigger lists and a temporary script file alone.
 */
#include "core/files/TextFile.h"
#include "platform/data/MemTable.h"
#include "tools/import/ImportScript.h"
#include "tools/import/ImportSource.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A source of text columns, as a parsed file gives.
class ImportScriptTest : public ::testing::Test
{
protected:
    // Fields are added before open(), and each row is appended and posted on its own. Values go in
    // by position, so the order of fields is the order each row must follow.
    void fill(const QStringList &fields, const QList<QStringList> &rows)
    {
        // Each column is text, so a value written as a number owes that to the mapped type, not to
        // the source.
        for (const QString &name : fields)
            table.addField({name, FieldKind::String, 100});
        table.open();
        for (const QStringList &row : rows) {
            table.append();
            // A null QString is stored as an empty QVariant and "" as an empty string, so tests
            // can tell a missing value from an empty one.
            for (int i = 0; i < row.size(); ++i)
                table.setValue(i, row[i].isNull() ? QVariant() : QVariant(row[i]));
            table.post();
        }
    }

    MemTable table;
    // Built from table, which therefore has to stay declared above it: members are initialized in
    // the order of declaration.
    DataSetImportSource source{table};
};

// An empty destination leaves the field without a column. The parameters take type before
// function, while ImportFieldRow takes function first, so the two change places in the return.
ImportFieldRow mapped(const char *source, const char *destination, const char *type = "VARCHAR2",
                      const char *function = "")
{
    return {QString::fromUtf8(source), QString::fromUtf8(destination), QString::fromUtf8(function),
            QString::fromLatin1(type), 0};
}

} // namespace

TEST_F(ImportScriptTest, ValuesAreWrittenByTheColumnsType)
{
    fill({"ID", "NAME", "NOTE"}, {{"1", "O'Neil", ""}, {"-2.5e3", "", QString()}, {"12a", "x", "y"}});
    // NOTE has no destination while the others have one, so it appears in neither the column list
    // nor the values.
    const ImportInsert insert({mapped("ID", "ID", "NUMBER"), mapped("NAME", "NAME"), mapped("NOTE", "")}, source,
                              QStringLiteral("EMP"));
    EXPECT_EQ(insert.scriptStatement(0), QStringLiteral("insert into EMP (ID, NAME)\nvalues (1, 'O''Neil')"));
    // A number is copied as it was typed, exponent included. "12a" in the next row is no number,
    // so it is quoted even though the column is NUMBER.
    EXPECT_EQ(insert.scriptStatement(1), QStringLiteral("insert into EMP (ID, NAME)\nvalues (-2.5e3, '')"));
    EXPECT_EQ(insert.scriptStatement(2), QStringLiteral("insert into EMP (ID, NAME)\nvalues ('12a', 'x')"));
    // Row 0 holds an empty NOTE and row 1 a null one. In a NUMBER column both become null, unlike
    // the empty VARCHAR2 value above, which is written as ''.
    const ImportInsert emptyNumber({mapped("NOTE", "N", "NUMBER")}, source, QStringLiteral("T"));
    for (int row : {0, 1})
        EXPECT_EQ(emptyNumber.scriptStatement(row), QStringLiteral("insert into T (N)\nvalues (null)"));
}

TEST_F(ImportScriptTest, WithoutDestinationsEveryFieldGoesInSourceOrder)
{
    fill({"A", "B"}, {{"1", "2"}});
    // With no destination at all the column list is dropped, and the values follow the mapping
    // rows: B before A, although the table has A first. GONE is not in the table but keeps its
    // place as ''.
    const ImportInsert insert({mapped("B", ""), mapped("A", ""), mapped("GONE", "")}, source, QStringLiteral("T"));
    EXPECT_EQ(insert.scriptStatement(0), QStringLiteral("insert into T values ('2', '1', '')"));
}

TEST_F(ImportScriptTest, DestinationNamesAreQuotedWhereNeeded)
{
    fill({"A"}, {{"1"}});
    // The space and the lower-case letters make the destination need quotes; the bind is still
    // named after the source field.
    const ImportInsert insert({mapped("A", "First Name")}, source, QStringLiteral("T"));
    EXPECT_EQ(insert.arrayStatement(), QStringLiteral("insert into T (\"First Name\")\nvalues (:A)"));
}

TEST_F(ImportScriptTest, FunctionsTakeTheSourceFieldsInBothModes)
{
    // The value of N is the name of another field, which shows whether replaced text is searched a
    // second time.
    fill({"Field0", "First Name", "N"}, {{"2020-01-31", "Ann", "Field0"}});
    // Only whole field names are replaced: First Name counts as one name despite its space,
    // field0x is not Field0, and missing matches no field, so both stay as typed.
    const QList<ImportFieldRow> rows{
        mapped("Field0", "HIRE_DATE", "DATE", "to_date(Field0, 'YYYY-MM-DD')"),
        mapped("First Name", "FIRST_NAME", "VARCHAR2", "upper(First Name) || :Field0"),
        mapped("N", "NOTE", "VARCHAR2", "N || '-' || field0x || :n"),
        mapped("N", "LEN", "NUMBER", "length(missing)"),
    };
    const ImportInsert insert(rows, source, QStringLiteral("EMP"));
    // A value put in is not searched again ('Field0' stays); a name after ":" is the user's bind.
    EXPECT_EQ(insert.scriptStatement(0),
              QStringLiteral("insert into EMP (HIRE_DATE, FIRST_NAME, NOTE, LEN)\n"
                             "values (to_date('2020-01-31', 'YYYY-MM-DD'), upper('Ann') || :Field0, "
                             "'Field0' || '-' || field0x || :n, length(missing))"));
    // Binds stand where the script has literals. First Name cannot be a bind name because of its
    // space, so it becomes F2, being second in the table and among the binds.
    EXPECT_EQ(insert.arrayStatement(), QStringLiteral("insert into EMP (HIRE_DATE, FIRST_NAME, NOTE, LEN)\n"
                                                      "values (to_date(:Field0, 'YYYY-MM-DD'), upper(:F2) || :Field0, "
                                                      ":N || '-' || field0x || :n, length(missing))"));
    // Four columns give three binds, because length(missing) uses no source field. This has to be
    // an ASSERT, since the lines below index the list.
    ASSERT_EQ(insert.binds().size(), 3u);
    const QStringList names{insert.binds()[0].name, insert.binds()[1].name, insert.binds()[2].name};
    EXPECT_EQ(names, (QStringList{"Field0", "F2", "N"}));
    EXPECT_EQ(insert.binds()[1].sourceField, 1);
}

TEST_F(ImportScriptTest, CommitsEveryNRecordsAndAtTheEnd)
{
    fill({"A"}, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
    const ImportInsert insert({mapped("A", "A", "NUMBER")}, source, QStringLiteral("T"));
    ImportScriptOptions options;
    options.commitEvery = 2;
    const auto statement = [](int n) { return QStringLiteral("insert into T (A)\nvalues (%1);\n").arg(n); };
    // Five rows at two per commit: one commit after row 2, one after row 4, and a last one for row
    // 5.
    const QString expected = statement(1) + statement(2) + QStringLiteral("\nCommit;\n\n") + statement(3) +
                             statement(4) + QStringLiteral("\nCommit;\n\n") + statement(5) +
                             QStringLiteral("\nCommit;\n\n\n"); // trailing breaks cut, then two before the commit
    EXPECT_EQ(importScriptText(insert, 5, options).toStdString(), expected.toStdString());
    // commitEvery is still 2 here, so the single commit shows that this option overrides it.
    options.commitOnlyOnCompletion = true;
    EXPECT_EQ(importScriptText(insert, 5, options).count(QLatin1String("Commit;")), 1);
    options.commitOnlyOnCompletion = false;
    EXPECT_EQ(importScriptText(insert, 4, options).count(QLatin1String("Commit;")), 2); // none added after one
    // Even without rows the script ends in a commit.
    EXPECT_EQ(importScriptText(insert, 0, options).trimmed(), QStringLiteral("Commit;"));

    // A run sends the script in parts; the parts in turn are the whole script, wherever they break.
    for (const bool onlyOnCompletion : {false, true}) {
        options.commitOnlyOnCompletion = onlyOnCompletion;
        // Parts of 1 and 3 split the groups of two rows, parts of 2 end just where a commit falls,
        // and 8 asks for more rows than there are. The total of 5 goes with each call, so a part
        // can tell whether it holds the last row.
        for (const int part : {1, 2, 3, 5, 8}) {
            QString parts;
            for (int first = 0; first < 5; first += part)
                parts += importScriptRows(insert, first, part, 5, options);
            EXPECT_EQ(parts, importScriptText(insert, 5, options)) << "parts of " << part;
        }
    }
}

TEST_F(ImportScriptTest, CheckConstraintAndTriggerLinesSwitchAsChosen)
{
    // Rows of type C follow the checks switch, and the primary key, type P, follows the
    // constraints switch.
    const ImportStatementLists lists = importStatementLists(
        {{"", "EMP", "C1", "C"}, {"", "EMP", "EMP_PK", "P"}, {"", "EMP", "c2 x", "C"}}, {{"", "EMP_TRG"}});
    ImportScriptOptions options;
    options.table = QStringLiteral("EMP");
    // initializing.constraints stays at its default, so EMP_PK is missing from the first script
    // and appears only in the finalizing one.
    options.initializing.checks = ImportSwitch::Disable;
    options.initializing.triggers = ImportSwitch::Disable;
    options.records = ImportRecords::Truncate;
    options.finalizing.checks = ImportSwitch::Enable;
    options.finalizing.constraints = ImportSwitch::Enable;
    // The order matters: checks and triggers are switched off before the statement that empties
    // the table.
    const QString init = GetSQLInitialization(options, lists);
    EXPECT_EQ(init.toStdString(), std::string("alter table EMP disable constraint C1;\n"
                                   "alter table EMP disable constraint \"c2 x\";\n\n"
                                   "alter trigger EMP_TRG disable;\n\n"
                                   "truncate table EMP;\n\n\n"));
    EXPECT_EQ(GetSQLFinalylization(options, lists).toStdString(),
              std::string("alter table EMP enable constraint C1;\n"
                             "alter table EMP enable constraint \"c2 x\";\n\n"
                             "alter table EMP enable constraint EMP_PK;\n\n\n"));
    EXPECT_TRUE(needsConstraintList(options));
    EXPECT_TRUE(needsTriggerList(options));
    // Filled lists alone add nothing; lines appear only for switches that were set.
    EXPECT_EQ(GetSQLInitialization(ImportScriptOptions{}, lists), QString());
}

TEST_F(ImportScriptTest, ScriptFilesAreTakenInOrNamedAsMissing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("init.sql"));
    SaveStringToFile(file, QStringLiteral("delete from t where 1=0;"));
    ImportScriptOptions options;
    // The trailing spaces must not keep the file from being found.
    options.initializingScriptFile = file + QStringLiteral("  ");
    options.finalizingScriptFile = dir.filePath(QStringLiteral("none.sql"));
    // The saved text has no line break of its own, yet one follows it here, so the end marker
    // starts on a new line.
    EXPECT_EQ(GetSQLInitialization(options, {}), QStringLiteral("-- Initializing Script File Begin --\n"
                                                                "delete from t where 1=0;\r\n"
                                                                "-- Initializing Script File End --\n\n"));
    // A missing file leaves a comment in the script instead of raising an error.
    EXPECT_EQ(GetSQLFinalylization(options, {}),
              QStringLiteral("-- Finalizing Script file \"") + dir.filePath(QStringLiteral("none.sql")) +
                  QStringLiteral("\" not found.\n\n\n"));
}
