/*
 * Exercises the PL/SQL interpreter as a whole: control flow, records, collections, exceptions and
 * their stacks, SQL inside blocks, stored units, cursors, dynamic SQL and breaking a running call.
 * Most tests send a block and compare its printed lines, joined with "|", or the code and text of
 * the Oracle error it ends with. Tests that need tables or packages create them first and go on
 * using the same session, so package state and rows carry over from one step to the next. Bind
 * directions and separate sessions are tested through cursors made directly on a connection.
 */
#include "tests/platform/oracle/emulator/PlsqlFixture.h"

#include <QElapsedTimer>
#include <chrono>
#include <thread>

namespace {

// Each block declares what it needs and touches no table, so the cases are independent and can be
// added or reordered freely.
TEST_F(PlsqlInterpreterTest, BlocksPrintWhatTheirConstructsCompute)
{
    // Two results need tracing. In the loop case n stops at 3, WHILE then skips 4 and 6 and
    // appends 5, and the reverse loop adds -3-2-1, giving 6:5-3-2-1. In the collection case list l
    // has lost element 2 and gained element 4, so its count is 3, its last index 4 and the index
    // before 3 is 1; then come n for the deleted element, and the varray's count 2, value 7 and
    // limit 3: 341n273.
    const OutputCase cases[] = {
        {"constants, %TYPE and subtypes",
         "declare c constant number := 10; v c%type := c * 2; subtype money is number(10,2); m money := 1.5;\n"
         "begin dbms_output.put_line(v || ' ' || m || ' ' || 7/2 || ' ' || -0.25); end;",
         "20 1.5 3.5 -.25"},
        {"IF with a null condition takes ELSE; ELSIF",
         "declare n number; begin if n > 1 then dbms_output.put_line('a'); elsif n is null then dbms_output.put_line('b'); "
         "else dbms_output.put_line('c'); end if; if not (n = 1) then null; else dbms_output.put_line('d'); end if; end;",
         "b|d"},
        {"CASE statement and expression",
         "declare g char(1) := 'B'; begin case g when 'A' then dbms_output.put_line('top'); when 'B' then dbms_output.put_line('good'); "
         "end case; dbms_output.put_line(case when 1 > 2 then 'x' else 'y' end || case 3 when 3 then 'z' end); end;",
         "good|yz"},
        {"basic, WHILE and REVERSE FOR loops with EXIT and CONTINUE WHEN",
         "declare n pls_integer := 0; s varchar2(50); begin loop n := n + 1; exit when n = 3; end loop; "
         "while n < 6 loop n := n + 1; continue when mod(n, 2) = 0; s := s || n; end loop; "
         "for i in reverse 1 .. 3 loop s := s || '-' || i; end loop; dbms_output.put_line(n || ':' || s); end;",
         "6:5-3-2-1"},
        {"a labelled EXIT leaves the outer loop",
         "begin <<outer>> for i in 1 .. 3 loop for j in 1 .. 3 loop exit outer when i * j = 2; "
         "dbms_output.put_line(i || j); end loop; end loop; end;",
         "11"},
        {"records copy by value",
         "declare type point is record (x number, y number := 0); a point; b point; begin a.x := 1; a.y := 2; b := a; b.x := 9; "
         "dbms_output.put_line(a.x || ',' || a.y || ' ' || b.x || ',' || b.y); end;",
         "1,2 9,2"},
        {"local recursive function with IN OUT parameter",
         "declare calls pls_integer := 0;\n"
         "  function fact(n pls_integer, counter in out pls_integer) return number is\n"
         "  begin counter := counter + 1; if n <= 1 then return 1; end if; return n * fact(n - 1, counter); end;\n"
         "begin dbms_output.put_line(fact(10, calls) || ' in ' || calls); end;",
         "3628800 in 10"},
        {"defaults and named notation",
         "declare procedure p(a varchar2, b varchar2 default 'B', c varchar2 := 'C') is begin dbms_output.put_line(a || b || c); end;\n"
         "begin p('a'); p(c => 'z', a => 'x'); p('1', '2', '3'); end;",
         "aBC|xBz|123"},
        {"predefined, user and initialised exceptions with SQLCODE and SQLERRM",
         "declare e exception; f exception; pragma exception_init(f, -20005); n number;\n"
         "begin\n"
         "  begin n := 1 / 0; exception when zero_divide then dbms_output.put_line(sqlcode || ' ' || sqlerrm); end;\n"
         "  begin raise e; exception when e then dbms_output.put_line(sqlcode || ' ' || sqlerrm); end;\n"
         "  begin raise_application_error(-20005, 'five'); exception when f then dbms_output.put_line(sqlerrm); end;\n"
         "  begin select 1 into n from dual where 1 = 0; exception when others then dbms_output.put_line(sqlcode); end;\n"
         "  dbms_output.put_line(sqlcode || ' ' || sqlerrm);\n"
         "end;",
         "-1476 ORA-01476: divisor is equal to zero|1 User-Defined Exception|ORA-20005: five|100|0 ORA-0000: normal, successful completion"},
        {"re-raise reaches the outer handler; the backtrace names the line",
         "begin\n"
         "  begin\n"
         "    raise no_data_found;\n"
         "  exception when others then dbms_output.put_line('inner'); raise;\n"
         "  end;\n"
         "exception when no_data_found then dbms_output.put_line('outer ' || rtrim(dbms_utility.format_error_backtrace, chr(10)));\n"
         "end;",
         "inner|outer ORA-06512: at line 4"},
        {"collections: associative, nested table and varray methods",
         "declare type by_name is table of number index by varchar2(10); type list is table of varchar2(5); type trio is varray(3) of number;\n"
         "  m by_name; l list := list('a', 'b', 'c'); t trio := trio(); k varchar2(10);\n"
         "begin m('x') := 1; m('a') := 2; m('q') := 3; k := m.first;\n"
         "  while k is not null loop dbms_output.put_line(k || '=' || m(k)); k := m.next(k); end loop;\n"
         "  l.delete(2); l.extend; l(4) := 'd'; t.extend(2); t(2) := 7;\n"
         "  dbms_output.put_line(l.count || l.last || l.prior(3) || case when l.exists(2) then 'y' else 'n' end || t.count || t(2) || t.limit);\n"
         "end;",
         "a=2|q=3|x=1|341n273"},
    };
    // The comparison is exact, so number formatting counts too: a value between -1 and 1 prints
    // without its leading zero, as in -.25.
    for (const OutputCase &c : cases)
        EXPECT_EQ(output(QString::fromUtf8(c.block)).toStdString(), c.expected) << c.what;
}

// Covers errors found while a block runs and errors found while it is compiled. The latter share
// code 6550, so the PLS number in the expected fragment tells them apart.
TEST_F(PlsqlInterpreterTest, FaultsRaiseOracleErrorsWithTheirLines)
{
    const ErrorCase cases[] = {
        {"a value too long for its variable", "declare s varchar2(3); begin s := 'abcd'; end;", 6502, "character string buffer too small"},
        {"text that is no number", "declare n number; begin n := 'x1'; end;", 6502, "character to number conversion error"},
        {"an unhandled user exception", "declare e exception;\nbegin\n  raise e;\nend;", 6510, "ORA-06512: at line 3"},
        {"CASE without a matching branch", "begin case 2 when 1 then null; end case; end;", 6592, "CASE not found"},
        {"a nested table used before construction", "declare type t is table of number; v t; begin v.extend; end;", 6531,
         "uninitialized collection"},
        {"an index past a table's end", "declare type t is table of number; v t := t(1); begin v(2) := 1; end;", 6533,
         "Subscript beyond count"},
        {"an undeclared name", "begin x := 1; end;", 6550, "PLS-00201"},
        {"assigning to a constant", "declare c constant number := 1; begin c := 2; end;", 6550, "PLS-00363"},
        {"a local call with wrong arguments", "declare procedure p(a number) is begin null; end; begin p(1, 2); end;", 6550,
         "PLS-00306: wrong number or types of arguments in call to 'P'"},
        {"an unsupported statement", "begin goto x; end;", 6550, "PLS-00999"},
        {"propagation through a local procedure",
         "declare\n  procedure fail is\n  begin\n    raise_application_error(-20001, 'deep');\n  end;\nbegin\n  fail;\nend;", 20001,
         "ORA-20001: deep\nORA-06512: at line 4\nORA-06512: at line 7"},
        {"recursion past the stack",
         "declare function down(n number) return number is begin return down(n + 1); end; begin dbms_output.put_line(down(1)); end;", 6500,
         "PL/SQL: storage error"},
    };
    for (const ErrorCase &c : cases) {
        const OracleError error = errorOf(QString::fromUtf8(c.block));
        EXPECT_EQ(error.code(), c.code) << c.what << ": " << error.message().toStdString();
        // A fragment is enough here, since most cases leave out the ORA-06512 lines that follow
        // the text.
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.contains))) << c.what << ": " << error.message().toStdString();
    }
}

// RAISE_APPLICATION_ERROR's third argument TRUE keeps the handled errors under the new one; FALSE
// (or none) replaces them. SQLERRM reads the newest error alone.
TEST_F(PlsqlInterpreterTest, ApplicationErrorsKeepTheErrorStackOnlyWhenAsked)
{
    const QString block = QStringLiteral("declare\n"
                                         "  procedure inner is\n"
                                         "  begin\n"
                                         "    raise_application_error(-20001, 'first');\n"
                                         "  end;\n"
                                         "begin\n"
                                         "  begin\n"
                                         "    inner;\n"
                                         "  exception\n"
                                         "    when others then\n"
                                         "      raise_application_error(-20002, 'second', true);\n"
                                         "  end;\n"
                                         "exception\n"
                                         "  when others then\n"
                                         "    dbms_output.put_line(sqlcode || ' ' || sqlerrm);\n"
                                         "    raise_application_error(-20003, 'third', %1);\n"
                                         "end;");
    const OracleError kept = errorOf(block.arg(QStringLiteral("true")));
    EXPECT_EQ(kept.code(), 20003);
    EXPECT_EQ(kept.message(), QStringLiteral("ORA-20003: third\nORA-06512: at line 16\n"
                                             "ORA-20002: second\nORA-06512: at line 11\n"
                                             "ORA-20001: first\nORA-06512: at line 4\nORA-06512: at line 8"));
    // What was printed before the block failed is still readable. It must be read here, before the
    // next block runs, and it shows SQLERRM leaving out the first error although that one is on
    // the stack.
    EXPECT_EQ(printed(), QStringLiteral("-20002 ORA-20002: second"));
    // FALSE drops the second error and also the first one, which the second had kept.
    EXPECT_EQ(errorOf(block.arg(QStringLiteral("false"))).message(), QStringLiteral("ORA-20003: third\nORA-06512: at line 16"));
    // User error numbers run from -20999 to -20000. The value -19999 lies just outside, so the
    // call itself fails with ORA-21000.
    EXPECT_EQ(errorOf(QStringLiteral("begin raise_application_error(-19999, 'x'); end;")).code(), 21000);
}

// FORMAT_ERROR_STACK lists every error a kept raise carries, newest first, without the lines it passed;
// RAISE_APPLICATION_ERROR takes its arguments by name (NUM, MSG, KEEPERRORSTACK) as well.
TEST_F(PlsqlInterpreterTest, TheErrorStackShowsTheKeptErrorsAndApplicationErrorsTakeNamedArguments)
{
    struct Case
    {
        const char *raise; // in a handler of ORA-20001
        // The printed stack with "#" in place of each line break, so that every error ends in one.
        const char *printed;
    };
    // Named arguments may come in any order and may follow positional ones. The plain RAISE adds
    // no error of its own, so the stack shows the first error once.
    const Case cases[] = {
        {"raise_application_error(-20002, 'second', true)", "ORA-20002: second#ORA-20001: first#"},
        {"raise_application_error(-20002, 'second')", "ORA-20002: second#"},
        {"raise_application_error(num => -20002, msg => 'second', keeperrorstack => true)", "ORA-20002: second#ORA-20001: first#"},
        {"raise_application_error(keeperrorstack => false, msg => 'second', num => -20002)", "ORA-20002: second#"},
        {"raise_application_error(-20002, msg => 'second', keeperrorstack => true)", "ORA-20002: second#ORA-20001: first#"},
        {"raise", "ORA-20001: first#"},
    };
    for (const Case &c : cases) {
        // The inner handler runs the statement under test and the outer handler prints the
        // resulting stack. Replacing the line breaks keeps the stack one printed line, so it
        // cannot be confused with several calls of put_line.
        const QString block = QStringLiteral("begin\n"
                                             "  begin raise_application_error(-20001, 'first');\n"
                                             "  exception when others then %1; end;\n"
                                             "exception when others then\n"
                                             "  dbms_output.put_line(replace(dbms_utility.format_error_stack, chr(10), '#'));\n"
                                             "end;")
                                  .arg(QString::fromUtf8(c.raise));
        EXPECT_EQ(output(block), QString::fromUtf8(c.printed)) << c.raise;
    }
    // Three wrong argument lists: the number is missing, the number is given both by position and
    // by name, and a parameter name does not exist.
    for (const char *call : {"raise_application_error(msg => 'x')", "raise_application_error(-20001, num => -20002, msg => 'x')",
                             "raise_application_error(-20001, 'x', text => 'y')"}) {
        const OracleError error = errorOf(QStringLiteral("begin %1; end;").arg(QString::fromUtf8(call)));
        // A wrong argument list is refused when the block is compiled, so the code is 6550 and not
        // the -20001 that two of the calls pass.
        EXPECT_EQ(error.code(), 6550) << call;
        EXPECT_TRUE(error.message().contains(QLatin1StringView("PLS-00306"))) << call << ": " << error.message().toStdString();
    }
}

TEST_F(PlsqlInterpreterTest, SqlInsideBlocksSeesVariablesAsBinds)
{
    exec(QStringLiteral("create table item (id number, name varchar2(20))"));
    // The variable "name" deliberately shares its name with a column. Inside SQL the column wins,
    // so upper(name) works on each row, while the name after INTO is the variable. A name that is
    // no column, such as n or i, becomes a bind: ids 4 and 5 are changed, n becomes 2, and id = n
    // + 2 finds 'ITEM 4'.
    const QString block = QStringLiteral(
        "declare n number := 0; name varchar2(20);\n"
        "begin\n"
        "  for i in 1 .. 5 loop insert into item values (i, 'item ' || i); end loop;\n"
        "  update item set name = upper(name) where id > 3;\n"
        "  dbms_output.put_line(sql%rowcount);\n"
        "  select count(*) into n from item where name like 'ITEM%';\n"
        "  select name into name from item where id = n + 2;\n"
        "  dbms_output.put_line(n || ' ' || name);\n"
        "  delete from item where id = 99;\n"
        "  if sql%notfound then dbms_output.put_line('none'); end if;\n"
        "end;");
    // The final 'none' comes from a DELETE that matches no row: it is not an error, and
    // SQL%NOTFOUND reports it.
    EXPECT_EQ(output(block), QStringLiteral("2|2 ITEM 4|none"));
}

TEST_F(PlsqlInterpreterTest, StoredUnitsRunWithStatePerSessionAndOracleErrors)
{
    // The variable hits is public, so blocks can read it directly. The two versions of describe
    // differ just in their parameter's type, which is what a call must be matched on.
    exec(QStringLiteral("create or replace package counter as\n"
                        "  hits pls_integer := 0;\n"
                        "  procedure bump(by pls_integer default 1);\n"
                        "  function total return pls_integer;\n"
                        "  function describe(n number) return varchar2;\n"
                        "  function describe(s varchar2) return varchar2;\n"
                        "end counter;"));
    // The variable started is private to the body and gets its value from the initialisation part,
    // which runs once per session when the package is first used.
    exec(QStringLiteral("create or replace package body counter as\n"
                        "  started varchar2(10);\n"
                        "  procedure bump(by pls_integer default 1) is\n"
                        "  begin\n"
                        "    hits := hits + by;\n"
                        "  end;\n"
                        "  function total return pls_integer is begin return hits; end;\n"
                        "  function describe(n number) return varchar2 is begin return 'number ' || n; end;\n"
                        "  function describe(s varchar2) return varchar2 is begin return 'text ' || s || started; end;\n"
                        "begin\n"
                        "  started := '!';\n"
                        "end counter;"));
    // A unit with errors would still be created, so a mistake in the package is caught here and
    // not as a puzzling failure further down.
    EXPECT_TRUE(query(QStringLiteral("select text from user_errors")).isEmpty());
    exec(QStringLiteral("create or replace procedure split(full_name varchar2, first_name out varchar2, rest in out varchar2) is\n"
                        "begin\n"
                        "  first_name := substr(full_name, 1, instr(full_name, ' ') - 1);\n"
                        "  rest := rest || substr(full_name, instr(full_name, ' ') + 1);\n"
                        "end;"));
    exec(QStringLiteral("create or replace function fails(n number) return number is\n"
                        "  x number;\n"
                        "begin\n"
                        "  x := n / 0;\n"
                        "  return x;\n"
                        "end;"));

    // One call by default and one with 5 make 6, read once through the function and once from the
    // variable. The "!" after "text a" proves that the initialisation part has run.
    EXPECT_EQ(output(QStringLiteral("begin counter.bump; counter.bump(by => 5); dbms_output.put_line(counter.total || ' ' || counter.hits); "
                                    "dbms_output.put_line(counter.describe(1) || ', ' || counter.describe('a')); end;")),
              QStringLiteral("6 6|number 1, text a!"));
    // The block before left 6, and one more bump makes 7. The same total is expected again at the
    // end of the test.
    EXPECT_EQ(output(QStringLiteral("begin counter.bump; dbms_output.put_line(counter.total); end;")), QStringLiteral("7"))
        << "package state lasts for the session";
    // A second logon as the same user, so a difference in state can come from the session alone.
    auto other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    std::vector<BindValue> total(1);
    total[0].name = QStringLiteral("t");
    // An Out bind needs no value beforehand; execute writes the result back into the vector that
    // it was given.
    total[0].direction = BindDirection::Out;
    auto cursor = other->createCursor();
    cursor->prepare(QStringLiteral("begin :t := counter.total; end;"));
    cursor->execute(total);
    EXPECT_EQ(total[0].value.toString(), QStringLiteral("0")) << "another session has its own state";

    // The first bind receives first_name. The second goes both ways: its ">" is passed in, and the
    // procedure appends to it.
    std::vector<BindValue> binds(2);
    binds[0].name = QStringLiteral("f");
    binds[0].direction = BindDirection::Out;
    binds[1].name = QStringLiteral("r");
    binds[1].direction = BindDirection::InOut;
    binds[1].value = QStringLiteral(">");
    // Back to the test's own connection; the cursor used until now belonged to the other session.
    cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("begin split('Ada Lovelace', :f, :r); end;"));
    cursor->execute(binds);
    EXPECT_EQ(binds[0].value.toString(), QStringLiteral("Ada"));
    EXPECT_EQ(binds[1].value.toString(), QStringLiteral(">Lovelace"));

    const OracleError propagated = errorOf(QStringLiteral("declare n number;\nbegin\n  n := fails(1);\nend;"));
    EXPECT_EQ(propagated.code(), 1476);
    // The stack names the stored function with its owner and its own line, then the line of the
    // anonymous block that called it. The latter has no name, so only the line is given.
    EXPECT_EQ(propagated.message(), QStringLiteral("ORA-01476: divisor is equal to zero\nORA-06512: at \"SCOTT.FAILS\", line 4\n"
                                                   "ORA-06512: at line 3"));
    // Just one of the three parameters is passed and none has a default, so the call fails at
    // compile time.
    const OracleError wrong = errorOf(QStringLiteral("begin split('x'); end;"));
    EXPECT_EQ(wrong.code(), 6550);
    EXPECT_TRUE(wrong.message().contains(QLatin1StringView("PLS-00306: wrong number or types of arguments in call to 'SPLIT'")))
        << wrong.message().toStdString();
    EXPECT_EQ(errorOf(QStringLiteral("begin counter.bump('many'); end;")).code(), 6550) << "no overload takes text";

    // The second parameter has a default, so SQL may call the function with one argument, 21 * 2 +
    // 0 = 42, or with two, 2 * 2 + 1 = 5.
    exec(QStringLiteral("create function double_it(n number, plus number default 0) return number is begin return n * 2 + plus; end;"));
    EXPECT_EQ(value(QStringLiteral("select double_it(21) from dual")).toInt(), 42) << "a stored function serves SQL";
    EXPECT_EQ(value(QStringLiteral("select count(*) from dual where double_it(2, 1) = 5")).toInt(), 1);
    // Still 7: the calls in between changed nothing, neither the other session's use of the
    // package nor the refused bump('many').
    EXPECT_EQ(value(QStringLiteral("select counter.total() from dual")).toInt(), 7) << "a package function sees the session's state";
}

TEST_F(PlsqlInterpreterTest, CursorsAndBulkOperationsWalkTheRows)
{
    exec(QStringLiteral("create table staff (id number primary key, name varchar2(20), sal number)"));
    // Salaries are 100 to 500 in step with the ids, so a limit of 400 selects ids 4 and 5.
    exec(QStringLiteral("begin for i in 1 .. 5 loop insert into staff values (i, 'n' || i, i * 100); end loop; end;"));
    // The cursor c is used twice, first opened by hand with 400 and later by a FOR loop with its
    // default 0, which is why it must be closed in between. That loop is left early at id 2, and
    // leaving it has to close the cursor, as %ISOPEN confirms near the end. Through the ref cursor
    // LIMIT 2 fetches just the first two rows in descending order, n5 and n4.
    const QString block = QStringLiteral(
        "declare\n"
        "  cursor c(min_sal number default 0) is select id, name from staff where sal >= min_sal order by id;\n"
        "  r c%rowtype;\n"
        "  row staff%rowtype;\n"
        "  type ids is table of staff.id%type;\n"
        "  all_ids ids;\n"
        "  type names is table of varchar2(20) index by pls_integer;\n"
        "  some names;\n"
        "  rc sys_refcursor;\n"
        "begin\n"
        "  open c(min_sal => 400);\n"
        "  loop\n"
        "    fetch c into r;\n"
        "    exit when c%notfound;\n"
        "    dbms_output.put_line(r.id || r.name);\n"
        "  end loop;\n"
        "  dbms_output.put_line(c%rowcount || case when c%isopen then ' open' end);\n"
        "  close c;\n"
        "  for e in (select name from staff where id < 3 order by id) loop dbms_output.put_line(e.name); end loop;\n"
        "  for e in c loop exit when e.id > 1; dbms_output.put_line('all ' || e.name); end loop;\n"
        "  select * into row from staff where id = 2;\n"
        "  select id bulk collect into all_ids from staff order by id;\n"
        "  dbms_output.put_line(row.sal || ' ' || all_ids.count || ':' || all_ids(5));\n"
        "  open rc for select name from staff order by id desc;\n"
        "  fetch rc bulk collect into some limit 2;\n"
        "  dbms_output.put_line(some(1) || some(2) || ' ' || case when c%isopen then 'open' else 'closed' end);\n"
        "  close rc;\n"
        "end;");
    EXPECT_EQ(output(block), QStringLiteral("4n4|5n5|2 open|n1|n2|all n1|200 5:5|n5n4 closed"));

    // The second 11 breaks the primary key. SAVE EXCEPTIONS lets the remaining round go on and
    // raises ORA-24381 after the last one, so 12 is still inserted. Each recorded failure gives
    // the round, here 3, and the error code without its sign, here 1.
    const QString forall = QStringLiteral(
        "declare\n"
        "  type list is table of number;\n"
        "  ids list := list(10, 11, 11, 12);\n"
        "  failed exception;\n"
        "  pragma exception_init(failed, -24381);\n"
        "begin\n"
        "  forall i in 1 .. ids.count save exceptions\n"
        "    insert into staff (id, name) values (ids(i), 'f' || ids(i));\n"
        "exception\n"
        "  when failed then\n"
        "    dbms_output.put_line(sql%rowcount || ' rows, ' || sql%bulk_exceptions.count || ' failed: row '\n"
        "                         || sql%bulk_exceptions(1).error_index || ' code ' || sql%bulk_exceptions(1).error_code);\n"
        "end;");
    EXPECT_EQ(output(forall), QStringLiteral("3 rows, 1 failed: row 3 code 1"));
    // The rows 10, 11 and 12 survive because the block handled the error; an unhandled one would
    // have undone the statement's work.
    EXPECT_EQ(value(QStringLiteral("select count(*) from staff where id >= 10")), 3);
}

TEST_F(PlsqlInterpreterTest, DynamicSqlBindsItsUsingArguments)
{
    // The table is created by the block itself, so it does not exist when the block is compiled
    // and every statement on it has to be dynamic. USING arguments are matched to placeholders by
    // position, whatever the placeholders are called. The count is 2, which then selects the name
    // 'two', and the nested block returns 21 * 2 through its OUT argument.
    const QString block = QStringLiteral(
        "declare n number; m number; name varchar2(10);\n"
        "begin\n"
        "  execute immediate 'create table dyn (id number, name varchar2(10))';\n"
        "  execute immediate 'insert into dyn values (:a, :b)' using 1, 'one';\n"
        "  execute immediate 'insert into dyn values (:a, :b)' using 2, 'two';\n"
        "  execute immediate 'select count(*) from dyn where id > :low' into n using 0;\n"
        "  execute immediate 'select name from dyn where id = :1' into name using n;\n"
        "  execute immediate 'begin :x := :y * 2; end;' using out m, 21;\n"
        "  dbms_output.put_line(n || ' ' || name || ' ' || m);\n"
        "end;");
    EXPECT_EQ(output(block), QStringLiteral("2 two 42"));
}

// A block computes INSTR itself and answers as SQL does, from either end and for any occurrence.
TEST_F(PlsqlInterpreterTest, InstrInABlockAnswersAsInSql)
{
    const struct
    {
        // The argument list of INSTR as it is written in the source, quotes included.
        const char *arguments;
        const char *expected;
    } cases[] = {
        {"'a;b;c', ';'", "2"},         {"'a;b;c', ';', 3", "4"},     {"'a;b;c', ';', 1, 2", "4"}, {"'a;b;c', ';', -1", "4"},
        {"'a;b;c', ';', -1, 2", "2"},  {"';a;', ';', -1, 2", "1"},   {"';a;', ';', -1, 3", "0"},  {"'aaa', 'aa', 1, 2", "2"},
        {"'abc', 'x'", "0"},           {"'abc', 'b', 0", "0"},       {"'abc', 'b', 9", "0"},      {"'abc', 'b', -9", "0"},
        {"'abc', null", "null"},
    };
    for (const auto &c : cases) {
        // One expression serves both routes, so the block and the query cannot drift apart. NVL
        // turns a null result into a visible word, which keeps it distinct from 0.
        const QString call = QStringLiteral("nvl(to_char(instr(%1)), 'null')").arg(QLatin1StringView(c.arguments));
        EXPECT_EQ(output(QStringLiteral("begin dbms_output.put_line(%1); end;").arg(call)), QLatin1StringView(c.expected)) << c.arguments;
        EXPECT_EQ(value(QStringLiteral("select %1 from dual").arg(call)).toString(), QLatin1StringView(c.expected)) << c.arguments;
    }
}

// x := x || ... grows the text where it is: the result is the chain's, a number target converts
// it, and a text that does not fit raises VALUE_ERROR with the variable left as it was.
TEST_F(PlsqlInterpreterTest, AppendingToAVariableActsAsTheWholeChain)
{
    // A null operand adds nothing, so v becomes 'x' and then, appended to itself, 'xx'. The number
    // goes through text, 7 || 1 = '71', and back to a number, so n + 1 is 72. Appending v to
    // itself matters for growth in place, where the source is also the text being changed.
    EXPECT_EQ(output(QStringLiteral("declare v varchar2(20); n number := 7; begin v := v || 'x' || null; n := n || 1; "
                                    "v := v || v; dbms_output.put_line(v || ' ' || (n + 1)); end;")),
              QStringLiteral("xx 72"));
    // The variable holds 5 characters. 'abc' fits, but doubling it needs 6, so the append must
    // fail before any part of it is written; a partial append would print more than 'abc'.
    EXPECT_EQ(output(QStringLiteral("declare v varchar2(5) := 'ab'; begin v := v || 'c'; v := v || v; "
                                    "exception when value_error then dbms_output.put_line(v); end;")),
              QStringLiteral("abc"));
}

TEST_F(PlsqlInterpreterTest, BreakEndsAnEndlessLoop)
{
    // The break has to come from a second thread, because the test's own thread is held inside the
    // endless block. The pause of 200 ms gives that block time to start.
    std::thread breaker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        connection->breakCall();
    });
    QElapsedTimer timer;
    timer.start();
    // Returns when the break arrives; the loop has no exit of its own.
    const OracleError error = errorOf(QStringLiteral("declare n number := 0; begin loop n := n + 1; end loop; end;"));
    // Joined before the checks, so the thread has finished with the connection before the session
    // is used again. A std::thread destroyed while still joinable would end the program.
    breaker.join();
    EXPECT_EQ(error.code(), OracleError::CancelledCode);
    // A generous limit: it shows that the break ended the loop in reasonable time without failing
    // on a slow machine.
    EXPECT_LT(timer.elapsed(), 10000);
    // The break must be used up by the call that it ended; if it stayed pending, this query would
    // be cancelled instead.
    EXPECT_EQ(value(QStringLiteral("select 1 from dual")), 1) << "the session works on after the break";
}

} // namespace
