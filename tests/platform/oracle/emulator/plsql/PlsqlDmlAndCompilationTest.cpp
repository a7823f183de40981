/*
 * Checks PL/SQL where it meets SQL and the data dictionary: DML with RETURNING, FORALL,
 * conditional compilation, invalidation and recompiling of stored units, autonomous transactions,
 * and names that do or do not resolve at compile time. The tests create their own tables and
 * units, run blocks through the fixture, and compare printed lines, Oracle errors or rows of
 * USER_OBJECTS and USER_ERRORS. Within a test the statements share one session, so later
 * expectations build on the rows, flags and unit states left by earlier ones, and the order of the
 * steps matters.
 */
#include "tests/platform/oracle/emulator/PlsqlFixture.h"

namespace {

// Adds a compact view of unit states to the interpreter fixture, so that one comparison covers
// several units at once.
class PlsqlDmlAndCompilationTest : public PlsqlInterpreterTest
{
protected:
    // "NAME TYPE STATUS" of the user's objects named, in name and type order, joined by "|".
    QString statuses(const QString &names)
    {
        // The names go straight into the IN list, so callers pass quoted, upper-case literals such
        // as 'F_BASE', 'P_USES'. A package yields two entries, PACKAGE before PACKAGE BODY, and a
        // name that matches no object adds nothing.
        QStringList lines;
        for (const DriverRow &row : query(QStringLiteral("select object_name || ' ' || object_type || ' ' || status from user_objects "
                                                         "where object_name in (%1) order by object_name, object_type")
                                              .arg(names)))
            lines.append(row.value(0).toString());
        return lines.join(u'|');
    }
};

TEST_F(PlsqlDmlAndCompilationTest, DmlReturningStoresWhatItChanged)
{
    exec(QStringLiteral("create table acct (id number primary key, owner varchar2(10), bal number)"));
    // Starting rows: ids 1 to 4, owners o1 to o4 and balances 10, 20, 30 and 40. The expected
    // values below are worked out from these.
    exec(QStringLiteral("begin for i in 1 .. 4 loop insert into acct values (i, 'o' || i, i * 10); end loop; end;"));
    // The cases run in turn on the same rows.
    const OutputCase cases[] = {
        {"INSERT returns into variables",
         "declare v_id number; v_bal number; begin insert into acct values (9, 'nine', 90) returning id, bal * 2 into v_id, v_bal;\n"
         "dbms_output.put_line(v_id || ' ' || v_bal || ' ' || sql%rowcount); end;",
         "9 180 1"},
        {"UPDATE returns the new values; no row changed leaves NULLs",
         "declare b number := -1; o varchar2(10); begin update acct set bal = bal + 1 where id = 2 returning bal, owner into b, o;\n"
         "dbms_output.put_line(b || o); update acct set bal = 0 where id = 99 returning bal into b;\n"
         "dbms_output.put_line(nvl(to_char(b), 'null') || sql%rowcount); end;",
         "21o2|null0"},
        {"a record takes the returned row",
         "declare r acct%rowtype; begin update acct set owner = 'x' where id = 3 returning id, owner, bal into r;\n"
         "dbms_output.put_line(r.id || r.owner || r.bal); end;",
         "3x30"},
        {"DELETE ... RETURN BULK COLLECT",
         "declare type nums is table of number; ids nums; begin delete from acct where id >= 9 or id = 4 return id bulk collect into ids;\n"
         "dbms_output.put_line(ids.count || ':' || (ids(1) + ids(2))); end;",
         "2:13"},
        {"FORALL adds every round's rows",
         "declare type nums is table of number; src nums := nums(1, 2); got nums;\n"
         "begin forall i in 1 .. src.count update acct set bal = bal * 10 where id = src(i) returning bal bulk collect into got;\n"
         "dbms_output.put_line(got.count || ' ' || got(1) || ' ' || got(2)); end;",
         "2 100 210"},
        {"dynamic DML with RETURNING INTO, and with its value as a USING OUT argument",
         "declare b number; begin\n"
         "execute immediate 'update acct set bal = 5 where id = :1 returning bal into :2' using 1 returning into b;\n"
         "dbms_output.put_line(b);\n"
         "execute immediate 'update acct set bal = bal + 1 where id = :id returning bal into :b' using 1, out b;\n"
         "dbms_output.put_line(b); end;",
         "5|6"},
    };
    // Reordering or removing a case changes later results. Row 2 goes from 20 to 21 in the second
    // case and from 21 to 210 in the FORALL case; row 1 goes from 10 to 100 there, and then to 5
    // and 6 in the dynamic case. The DELETE takes rows 9 and 4, hence the sum 13.
    for (const OutputCase &c : cases)
        EXPECT_EQ(output(QString::fromUtf8(c.block)).toStdString(), c.expected) << c.what;

    // Both statements would touch rows if they were allowed to finish: the UPDATE matches ids 1
    // and 2, and the DELETE has no WHERE clause. That makes the totals checked after the loop
    // meaningful.
    const ErrorCase errors[] = {
        {"rows for a single-row RETURNING", "declare b number; begin update acct set bal = 0 where id < 3 returning bal into b; end;", 1422,
         "exact fetch returns more than requested number of rows"},
        {"a dynamic RETURNING bind with no target", "declare b number; begin execute immediate 'delete from acct returning id into :x'; end;", 1008,
         "not all variables bound"},
    };
    for (const ErrorCase &c : errors) {
        const OracleError error = errorOf(QString::fromUtf8(c.block));
        EXPECT_EQ(error.code(), c.code) << c.what << ": " << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.contains))) << c.what << ": " << error.message().toStdString();
    }
    // Rows 1, 2 and 3 remain with balances 6, 210 and 30, which add up to 246. Had the UPDATE kept
    // its effect, the sum would be 30; had the DELETE run, the count would be 0.
    EXPECT_EQ(value(QStringLiteral("select count(*) || ' ' || sum(bal) from acct")).toString(), QStringLiteral("3 246"))
        << "the failed statements changed nothing";
}

TEST_F(PlsqlDmlAndCompilationTest, ForallRunsOverIndicesAndValuesOfCollections)
{
    exec(QStringLiteral("create table picks (n number)"));
    // VALUES OF uses the elements of pick as subscripts, whatever its own sparse keys 1, 7 and 9
    // are: 4, 2, 4 insert 40, 20, 40, and the repeated 4 inserts twice. INDICES OF walks the
    // subscripts that exist, so after delete(2) the range 2 to 3 leaves just 3, which inserts 30 +
    // 1 = 31.
    const QString block = QStringLiteral(
        "declare\n"
        "  type nums is table of number;\n"
        "  type positions is table of pls_integer index by pls_integer;\n"
        "  vals nums := nums(10, 20, 30, 40);\n"
        "  pick positions;\n"
        "begin\n"
        "  pick(1) := 4; pick(7) := 2; pick(9) := 4;\n"
        "  forall i in values of pick insert into picks values (vals(i));\n"
        "  dbms_output.put_line(sql%rowcount);\n"
        "  vals.delete(2);\n"
        "  forall i in indices of vals between 2 and 3 insert into picks values (vals(i) + 1);\n"
        "  dbms_output.put_line(sql%rowcount);\n"
        "  for r in (select n from picks order by n) loop dbms_output.put_line(r.n); end loop;\n"
        "end;");
    // The first two entries are the row counts of the FORALL statements, 3 and 1; the rest is the
    // table's content in order.
    EXPECT_EQ(output(block), QStringLiteral("3|1|20|31|40|40"));
    // A null element in the index collection cannot serve as a subscript, so the statement must
    // fail with ORA-22160 and not skip the round.
    const OracleError error = errorOf(QStringLiteral(
        "declare type positions is table of pls_integer index by pls_integer; pick positions; type nums is table of number;\n"
        "vals nums := nums(1); begin pick(1) := null; forall i in values of pick insert into picks values (vals(i)); end;"));
    EXPECT_EQ(error.code(), 22160) << error.message().toStdString();
}

TEST_F(PlsqlDmlAndCompilationTest, ConditionalCompilationKeepsTheBranchesItsConditionsSelect)
{
    // The flags must be set before the blocks are sent, because $$debug and $$level are replaced
    // while a block is compiled, not while it runs.
    exec(QStringLiteral("alter session set plsql_ccflags = 'debug:TRUE, level:2'"));
    const OutputCase cases[] = {
        {"$IF / $ELSIF / $ELSE on the database version; a branch not taken may hold anything",
         "begin\n"
         "$IF dbms_db_version.ver_le_11 $THEN\n"
         "  dbms_output.put_line('old');\n"
         "$ELSIF dbms_db_version.version >= 12 $THEN\n"
         "  dbms_output.put_line('new ' || $$plsql_line);\n"
         "$ELSE\n"
         "  dbms_output.put_line(;\n"
         "$END\n"
         "  dbms_output.put_line(nvl($$plsql_unit, 'anonymous') || ' ' || $$plsql_unit_type || ' ' || dbms_db_version.release);\n"
         "end;",
         "new 5|anonymous ANONYMOUS BLOCK 0"},
        {"session flags; an undefined flag is NULL; a nested $IF in a branch not taken",
         "begin\n"
         "$IF $$debug AND $$level > 1 $THEN dbms_output.put_line('debug ' || $$level); $END\n"
         "$IF $$missing IS NULL $THEN dbms_output.put_line('no flag'); $END\n"
         "$IF NOT $$debug $THEN $IF TRUE $THEN dbms_output.put_line('x'); $END $ELSE dbms_output.put_line('else'); $END\n"
         "end;",
         "debug 2|no flag|else"},
    };
    for (const OutputCase &c : cases)
        EXPECT_EQ(output(QString::fromUtf8(c.block)).toStdString(), c.expected) << c.what;

    exec(QStringLiteral("create or replace procedure whoami is\nbegin\n  dbms_output.put_line($$plsql_unit_owner || '.' || $$plsql_unit || ' '\n"
                        "    || $$plsql_unit_type || ' ' || $$plsql_line);\nend;"));
    EXPECT_EQ(output(QStringLiteral("begin whoami; end;")), QStringLiteral("SCOTT.WHOAMI PROCEDURE 4"));

    // The condition 2 < 5 keeps the branch, so $ERROR stops the compilation. Its message is an
    // expression worked out at compile time, with the flag's value 2 put into the text.
    const OracleError error = errorOf(QStringLiteral("begin\n$IF $$level < 5 $THEN\n  $ERROR 'level ' || $$level || ' is too low' $END\n$END\nnull;\nend;"));
    EXPECT_EQ(error.code(), 6550);
    EXPECT_TRUE(error.message().startsWith(QLatin1StringView("ORA-06550: line 3, column 3:\nPLS-00179: $ERROR: level 2 is too low")))
        << error.message().toStdString();

    // A unit compiles with the flags of the session that compiles it.
    exec(QStringLiteral("create or replace procedure needs_debug is\nbegin\n$IF NOT $$debug $THEN\n  $ERROR 'debug only' $END\n$END\n  null;\nend;"));
    // With debug still TRUE from the first ALTER SESSION, the branch with $ERROR is dropped and
    // the unit compiles.
    EXPECT_EQ(statuses(QStringLiteral("'NEEDS_DEBUG'")), QStringLiteral("NEEDS_DEBUG PROCEDURE VALID"));
    exec(QStringLiteral("alter session set plsql_ccflags = 'debug:false'"));
    // The source is unchanged; what differs is the flag. Recompiling has to evaluate the $IF
    // conditions again from the stored text, so a compiled form with its branches already chosen
    // would not be enough.
    exec(QStringLiteral("alter procedure needs_debug compile"));
    EXPECT_EQ(statuses(QStringLiteral("'NEEDS_DEBUG'")), QStringLiteral("NEEDS_DEBUG PROCEDURE INVALID"));
    // For a stored unit the failure is kept in USER_ERRORS, with the position in its own columns
    // and without the ORA-06550 wrapper that an anonymous block gets.
    EXPECT_EQ(value(QStringLiteral("select line || ':' || position || ' ' || text from user_errors where name = 'NEEDS_DEBUG'")).toString(),
              QStringLiteral("4:3 PLS-00179: $ERROR: debug only"));
}

TEST_F(PlsqlDmlAndCompilationTest, ChangesInvalidateDependentsUntilACallCompilesThemAgain)
{
    exec(QStringLiteral("create table base_t (n number)"));
    exec(QStringLiteral("insert into base_t values (1)"));
    // The units form a chain: the body of PK calls P_USES, P_USES calls F_BASE, and F_BASE reads
    // BASE_T. The checks below change one end of it and look at the other.
    exec(QStringLiteral("create or replace function f_base return number is n number; begin select count(*) into n from base_t; return n; end;"));
    exec(QStringLiteral("create or replace procedure p_uses is begin dbms_output.put_line('f=' || f_base); end;"));
    exec(QStringLiteral("create or replace package pk is procedure run; end;"));
    exec(QStringLiteral("create or replace package body pk is procedure run is begin p_uses; end; end;"));
    const QString names = QStringLiteral("'F_BASE', 'P_USES', 'PK'");
    EXPECT_EQ(statuses(names), QStringLiteral("F_BASE FUNCTION VALID|PK PACKAGE VALID|PK PACKAGE BODY VALID|P_USES PROCEDURE VALID"));
    EXPECT_EQ(output(QStringLiteral("begin pk.run; end;")), QStringLiteral("f=1"));

    // The signature stays the same and just the body changes, yet the callers must still become
    // INVALID.
    exec(QStringLiteral("create or replace function f_base return number is begin return 42; end;"));
    EXPECT_EQ(statuses(names), QStringLiteral("F_BASE FUNCTION VALID|PK PACKAGE VALID|PK PACKAGE BODY INVALID|P_USES PROCEDURE INVALID"))
        << "dependents through a chain; a package's specification does not depend on its body's calls";
    EXPECT_EQ(output(QStringLiteral("begin pk.run; end;")), QStringLiteral("f=42")) << "the call compiles the changed code";
    // One call to pk.run has to make each invalid unit along the chain VALID again, including
    // P_USES, which the block does not name.
    EXPECT_EQ(statuses(names), QStringLiteral("F_BASE FUNCTION VALID|PK PACKAGE VALID|PK PACKAGE BODY VALID|P_USES PROCEDURE VALID"));

    // This text equals the one F_BASE was last created from, so the replacement must be recognised
    // as no change and leave P_USES alone.
    exec(QStringLiteral("create or replace function f_base return number is begin return 42; end;"));
    EXPECT_EQ(statuses(QStringLiteral("'P_USES'")), QStringLiteral("P_USES PROCEDURE VALID")) << "the same source again changes nothing";

    // Goes back to the version that reads BASE_T; without that dependency the ALTER TABLE below
    // would have nothing to invalidate.
    exec(QStringLiteral("create or replace function f_base return number is n number; begin select count(*) into n from base_t; return n; end;"));
    // Run for its effect, not its output: replacing F_BASE left P_USES invalid, and the call
    // compiles it again. Otherwise the next status check would pass even if ALTER TABLE
    // invalidated nothing.
    output(QStringLiteral("begin p_uses; end;"));
    exec(QStringLiteral("alter table base_t add (m number)"));
    EXPECT_EQ(statuses(QStringLiteral("'F_BASE', 'P_USES'")), QStringLiteral("F_BASE FUNCTION INVALID|P_USES PROCEDURE INVALID"))
        << "a changed table invalidates what reads it";
    // The new column adds no row, so the count is still 1, and the call has compiled both units
    // again on the way.
    EXPECT_EQ(output(QStringLiteral("begin p_uses; end;")), QStringLiteral("f=1"));

    // A body that does not compile: the call fails as Oracle's does, and the error is catchable.
    exec(QStringLiteral("create or replace package pk2 is procedure run; end;"));
    // The value after := is missing, so the body is stored with errors. The specification above is
    // sound, which lets the calling block itself compile.
    exec(QStringLiteral("create or replace package body pk2 is procedure run is n number := ; begin null; end; end;"));
    const OracleError broken = errorOf(QStringLiteral("begin pk2.run; end;"));
    // The caller gets ORA-04063, which names the broken body, and not the ORA-06550 that an error
    // in its own text would give.
    EXPECT_EQ(broken.code(), 4063) << broken.message().toStdString();
    EXPECT_TRUE(broken.message().contains(QLatin1StringView("package body \"SCOTT.PK2\" has errors"))) << broken.message().toStdString();

    exec(QStringLiteral("drop function f_base"));
    // Dropping the function does not drop its caller; P_USES remains as an object whose status is
    // INVALID.
    EXPECT_EQ(statuses(QStringLiteral("'P_USES'")), QStringLiteral("P_USES PROCEDURE INVALID"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_dependencies where name = 'P_USES' and referenced_name = 'F_BASE'")).toInt(), 1)
        << "the dependency stays recorded";
}

TEST_F(PlsqlDmlAndCompilationTest, AutonomousTransactionsCommitOnlyTheirOwnWork)
{
    exec(QStringLiteral("create table audit_log (msg varchar2(60))"));
    exec(QStringLiteral("create table parent_t (id number primary key)"));
    // The foreign key ties the caller's two inserts together: the child row is valid just as long
    // as its parent row is there. Taking the caller's work aside during an autonomous call and
    // bringing it back must therefore keep both rows consistent.
    exec(QStringLiteral("create table child_t (pid number references parent_t (id))"));
    // The three procedures end their own transaction in three ways: log_it commits, undo_own rolls
    // back, and forgets does neither.
    exec(QStringLiteral("create or replace procedure log_it(m varchar2) is\n  pragma autonomous_transaction;\n"
                        "begin\n  insert into audit_log values (m);\n  commit;\nend;"));
    exec(QStringLiteral("create or replace procedure undo_own is\n  pragma autonomous_transaction;\n"
                        "begin\n  insert into audit_log values ('undone');\n  rollback;\nend;"));
    exec(QStringLiteral("create or replace procedure forgets is\n  pragma autonomous_transaction;\n"
                        "begin\n  insert into audit_log values ('forgotten');\nend;"));
    // Counts through the session that ran the blocks, so its uncommitted rows are included. The
    // table name is pasted into the query.
    const auto rows = [this](const char *table) { return value(QStringLiteral("select count(*) from %1").arg(QLatin1StringView(table))).toInt(); };

    // Both inserts are pending when log_it commits. If that commit reached the caller's
    // transaction, the rollback after it would find nothing to undo and the two rows would stay.
    exec(QStringLiteral("begin insert into parent_t values (1); insert into child_t values (1); log_it('one'); rollback; end;"));
    EXPECT_EQ(rows("parent_t") + rows("child_t"), 0) << "the caller's rollback undoes its own work";
    EXPECT_EQ(rows("audit_log"), 1) << "the autonomous commit stays";

    // The UPDATE after the call touches the caller's own pending row, which shows that the
    // transaction can be continued and not just read. No commit follows, since the next steps need
    // this work to be still open.
    exec(QStringLiteral("begin insert into parent_t values (2); insert into child_t values (2); log_it('two'); update parent_t set id = id; end;"));
    EXPECT_EQ(rows("parent_t") + rows("child_t"), 2) << "the caller's work is back after the call, still uncommitted";
    exec(QStringLiteral("begin undo_own; end;"));
    EXPECT_EQ(rows("parent_t") + rows("child_t"), 2) << "an autonomous rollback leaves the caller's work alone";
    // Still the messages 'one' and 'two'; the row 'undone' went with its own rollback.
    EXPECT_EQ(rows("audit_log"), 2);

    // Returning from an autonomous routine with work neither committed nor rolled back raises
    // ORA-06519, and that work is rolled back.
    const OracleError forgotten = errorOf(QStringLiteral("begin forgets; end;"));
    EXPECT_EQ(forgotten.code(), 6519) << forgotten.message().toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from audit_log where msg = 'forgotten'")).toInt(), 0);
    EXPECT_EQ(rows("parent_t"), 1) << "the caller's work outlives the failed call";

    exec(QStringLiteral("rollback"));
    // Shows that parent row 2 and its child were uncommitted all along: none of the autonomous
    // calls had committed them by accident.
    EXPECT_EQ(rows("parent_t") + rows("child_t"), 0);
    // The usual logging pattern: the handler stores SQLERRM through the autonomous procedure and
    // then rolls back. Parent row 3 disappears while the message stays, and the two checks below
    // look at one side each.
    EXPECT_EQ(output(QStringLiteral("begin insert into parent_t values (3); raise no_data_found;\n"
                                    "exception when others then log_it(sqlerrm); rollback; dbms_output.put_line('logged'); end;")),
              QStringLiteral("logged"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from audit_log where msg like 'ORA-01403%'")).toInt(), 1);
    EXPECT_EQ(rows("parent_t"), 0);
}

} // namespace

// Each unit names one thing nothing declares: it compiles INVALID with Oracle's error at the name,
// after the line of the statement or declaration the compiler ignores.
TEST_F(PlsqlDmlAndCompilationTest, NamesNothingDeclaresMakeTheUnitInvalid)
{
    struct Case
    {
        const char *what;
        // Each text creates W_BAD, because the loop queries and drops that name.
        const char *unit;
        const char *errors; // "line:position text" of USER_ERRORS, joined by "|"
    };
    // Columns count from 1. In the first case the statement starts at column 3 and the undeclared
    // name at column 8. An unknown target is itself the start of its statement, so both entries
    // say 3:3. The record field is reported at the field, 5:5, not at the record before it; this
    // case and the exception expect a single entry, without an "ignored" line.
    const Case cases[] = {
        {"a variable in an expression",
         "create or replace procedure w_bad is\n  v number;\nbegin\n  v := undefined_var + 1;\nend;",
         "4:3 PL/SQL: Statement ignored|4:8 PLS-00201: identifier 'UNDEFINED_VAR' must be declared"},
        {"a constant in a declaration's value",
         "create or replace procedure w_bad is\n  v number := max_rows * 2;\nbegin\n  null;\nend;",
         "2:3 PL/SQL: Item ignored|2:15 PLS-00201: identifier 'MAX_ROWS' must be declared"},
        {"a variable in a condition",
         "create or replace function w_bad return number is\nbegin\n  if counter > 0 then\n    return 1;\n  end if;\n  return 0;\nend;",
         "3:3 PL/SQL: Statement ignored|3:6 PLS-00201: identifier 'COUNTER' must be declared"},
        {"an assignment's target",
         "create or replace procedure w_bad is\nbegin\n  total := 1;\nend;",
         "3:3 PL/SQL: Statement ignored|3:3 PLS-00201: identifier 'TOTAL' must be declared"},
        {"a package's qualified name",
         "create or replace procedure w_bad is\n  v number;\nbegin\n  v := no_pkg.limit;\nend;",
         "4:3 PL/SQL: Statement ignored|4:8 PLS-00201: identifier 'NO_PKG.LIMIT' must be declared"},
        {"a variable's type",
         "create or replace procedure w_bad is\n  v no_such_type;\nbegin\n  null;\nend;",
         "2:3 PL/SQL: Item ignored|2:5 PLS-00201: identifier 'NO_SUCH_TYPE' must be declared"},
        {"a column's type of a table that is not there",
         "create or replace procedure w_bad is\n  v no_table.id%type;\nbegin\n  null;\nend;",
         "2:3 PL/SQL: Item ignored|2:5 PLS-00201: identifier 'NO_TABLE.ID' must be declared"},
        {"a record's field",
         "create or replace procedure w_bad is\n  type r_t is record (a number);\n  r r_t;\nbegin\n  r.b := 1;\nend;",
         "5:5 PLS-00302: component 'B' must be declared"},
        {"an exception",
         "create or replace procedure w_bad is\nbegin\n  raise no_such_error;\nend;",
         "3:9 PLS-00201: identifier 'NO_SUCH_ERROR' must be declared"},
    };
    for (const Case &c : cases) {
        // Adds the case to the message of whichever check fails in this round, so the checks need
        // no text of their own.
        SCOPED_TRACE(c.what);
        // Creating a unit with compile errors still stores it; the errors are read from the
        // dictionary afterwards.
        exec(QString::fromUtf8(c.unit));
        QStringList errors;
        // Sequence keeps the order in which the errors were recorded. Line and position could not
        // do that for the assignment target, where both entries share 3:3.
        for (const DriverRow &row : query(QStringLiteral("select line || ':' || position || ' ' || text from user_errors "
                                                         "where name = 'W_BAD' order by sequence")))
            errors.append(row.value(0).toString());
        EXPECT_EQ(errors.join(u'|'), QString::fromUtf8(c.errors));
        EXPECT_EQ(value(QStringLiteral("select status from user_objects where object_name = 'W_BAD'")).toString(), u"INVALID");
        // DROP needs the right kind of object, which is found by looking for the word "function"
        // in the source, so a procedure's text here must not contain it. The drop also frees the
        // name: CREATE OR REPLACE cannot turn a procedure into a function.
        exec(QStringLiteral("drop %1 w_bad").arg(QString::fromUtf8(c.unit).contains(u"function") ? u"function" : u"procedure"));
    }
}

// Names PL/SQL hands to SQL or finds beyond its own declarations compile.
TEST_F(PlsqlDmlAndCompilationTest, NamesSqlAndTheSchemaKnowCompile)
{
    // The table, sequence, type and package have to exist before W_GOOD is created, since its
    // names are resolved against the schema while it compiles.
    exec(QStringLiteral("create table w_rows (id number, made date)"));
    exec(QStringLiteral("create sequence w_seq"));
    exec(QStringLiteral("create type w_point as object (x number, y number)"));
    exec(QStringLiteral("create package w_pkg is limit_rows constant number := 5; end;"));
    // Gathers names that no declaration in the unit introduces: SQL functions such as sysdate,
    // user and uid, a sequence's nextval, an object type's constructor, a package constant, a
    // supplied package, and predefined exceptions. A stricter check for undeclared names must keep
    // all of them compiling. The procedure is compiled but never called.
    exec(QStringLiteral(
        "create or replace procedure w_good(p_id number) is\n"
        "  d date := sysdate;\n  t timestamp := systimestamp;\n  u varchar2(30) := user;\n  m w_rows.made%type;\n"
        "  n number := w_seq.nextval;\n  p w_point := w_point(1, 2);\n  c number := w_pkg.limit_rows;\n"
        "  l varchar2(100) := dbms_utility.format_call_stack;\n"
        "  cursor c_rows is select id, made from w_rows where id = p_id;\n"
        "begin\n"
        "  for r in c_rows loop d := r.made; end loop;\n"
        "  for i in 1 .. c loop n := n + i; end loop;\n"
        "  update w_rows set made = current_date where id = p_id;\n"
        "  if sql%rowcount = 0 then insert into w_rows values (p_id, localtimestamp); end if;\n"
        "  n := p.x + uid + sqlcode;\n"
        "exception when no_data_found or dup_val_on_index then null;\n"
        "end;"));
    // Looking at the errors first makes a failure easier to place than the status alone, which
    // would just say INVALID.
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_errors where name = 'W_GOOD'")).toLongLong(), 0);
    EXPECT_EQ(statuses(QStringLiteral("'W_GOOD'")), u"W_GOOD PROCEDURE VALID");
}

// An anonymous block is compiled whole before it runs: nothing of it runs.
TEST_F(PlsqlDmlAndCompilationTest, ABlockNamingAnUndeclaredVariableRunsNothing)
{
    exec(QStringLiteral("create table w_done (n number)"));
    // The valid INSERT stands before the bad line on purpose: an interpreter that looked names up
    // as it reached them would have inserted the row by then. Column 9 is where missing_value
    // starts, after the bind and the assignment sign.
    const OracleError error = errorOf(QStringLiteral("begin\n  insert into w_done values (1);\n  :x := missing_value;\nend;"));
    EXPECT_EQ(error.code(), 6550);
    EXPECT_TRUE(error.message().contains(u"line 3, column 9:\nPLS-00201: identifier 'MISSING_VALUE' must be declared")) << error.message().toStdString();
    // Zero rows means that the INSERT never ran or left no trace; the test cannot tell these
    // apart, but either way the failed block has no effect.
    EXPECT_EQ(value(QStringLiteral("select count(*) from w_done")).toLongLong(), 0);
}
