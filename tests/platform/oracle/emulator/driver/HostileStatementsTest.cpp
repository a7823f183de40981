// Statements that once crashed the Demo database or ran without end: each now ends with Oracle's
// error or the right result, run on a worker thread with the default stack as the program runs them.
#include "tests/platform/oracle/emulator/PlsqlFixture.h"

#include "platform/oracle/emulator/database/CallMemory.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// One row of a table of outcomes. The code decides how the expected text is read: with 0 it must
// equal the whole printed output, otherwise it need only occur somewhere in the error's message.
struct HostileCase
{
    QString what;
    QString statement;
    int code = 0;     // the Oracle error it ends with; 0 when it succeeds
    QString expected; // part of the error's text, or what the statement printed
};

QString repeated(const QString &text, int times)
{
    return text.repeated(times);
}

// Puts the separator between items and not after the last, so joined("1", "+", 3) gives "1+1+1"
// and the result parses as an expression of exactly that many terms.
QString joined(const QString &item, const QString &separator, int times)
{
    return QStringList(times, item).join(separator);
}

// Runs tables of statements through the PL/SQL fixture. The cases of one table share its session
// and the objects created before it, so a case also depends on the ones before it leaving the
// session usable.
class HostileStatementsTest : public PlsqlInterpreterTest
{
protected:
    // Runs `body` on a thread of its own with the default stack size, as the program's workers run
    // statements.
    template<typename Body>
    static void onWorkerThread(Body body)
    {
        const std::unique_ptr<QThread> thread(QThread::create(std::move(body)));
        thread->start();
        // Blocks until the body has ended. That is why bodies may capture the caller's locals by
        // reference and the caller may read them afterwards without a lock.
        thread->wait();
    }

    void expectOutcomes(const QList<HostileCase> &cases)
    {
        for (const HostileCase &c : cases) {
            std::optional<OracleError> error;
            QString printed;
            onWorkerThread([&] {
                // An exception cannot cross from the worker to the test's thread by itself, so it
                // is caught where it was raised and copied into the optional that the checks below
                // read.
                try {
                    printed = output(c.statement);
                } catch (const OracleError &raised) {
                    error = raised;
                }
            });
            if (c.code == 0) {
                EXPECT_FALSE(error) << c.what.toStdString() << ": " << (error ? error->message().left(300).toStdString() : std::string());
                EXPECT_EQ(printed, c.expected) << c.what.toStdString();
                continue;
            }
            // Ends this function, since the next lines dereference the error; the remaining cases
            // of the table are then not run. The checks for successful cases above do not stop the
            // table.
            ASSERT_TRUE(error) << c.what.toStdString() << " raised no error";
            EXPECT_EQ(error->code(), c.code) << c.what.toStdString() << ": " << error->message().left(300).toStdString();
            EXPECT_TRUE(error->message().contains(c.expected)) << c.what.toStdString() << ": " << error->message().left(300).toStdString();
        }
    }
};

// Work without a bound, in each of the places a call spends its time: the interpreter, a supplied
// package, SQLite running a query, and reading a large statement (lexer, checks, PL/SQL parser,
// rewriter). Break ends each within a second, as ORA-01013.
TEST_F(HostileStatementsTest, BreakEndsWorkWithoutBoundWithinASecond)
{
    // The sizes follow from the repeated pieces: 4,000,000 lines of 12 characters make the 48 MB
    // block, and 3,300,000 pieces of 3 characters make the list of about 10 MB. These two and the
    // long sum spend their time on the text itself, while the first four are short texts with work
    // that does not end in any useful time.
    const struct
    {
        const char *what;
        QString statement;
    } cases[] = {
        {"an endless loop", QStringLiteral("begin loop null; end loop; end;")},
        {"an endless WHILE", QStringLiteral("declare n number := 0; begin while n >= 0 loop n := n + 1; end loop; end;")},
        {"a sleep of 1e20 seconds", QStringLiteral("begin dbms_lock.sleep(1e20); end;")},
        {"a query of a trillion rows", QStringLiteral("select count(*) from dual connect by level <= 1000000000000")},
        {"a 48 MB block", QStringLiteral("declare x number := 0; begin\n%1end;").arg(repeated(QStringLiteral("x := x + 1;\n"), 4000000))},
        {"a 10 MB IN list", QStringLiteral("select count(*) from dual where 1 in (%11)").arg(repeated(QStringLiteral("1, "), 3300000))},
        {"a sum of two million terms", QStringLiteral("select 1%1 from dual").arg(repeated(QStringLiteral(" + 1"), 2000000))},
    };
    for (const auto &c : cases) {
        std::optional<OracleError> error;
        // The statement has to run on another thread because breakCall is sent from this one while
        // the call is still busy. The worker writes the error, and it is read here only after wait
        // has reported the thread's end.
        const std::unique_ptr<QThread> worker(QThread::create([&] {
            try {
                exec(c.statement);
            } catch (const OracleError &raised) {
                error = raised;
            }
        }));
        worker->start();
        // Gives the worker time to get into the call. The clock starts after this pause, so the
        // limit below measures the reaction to the break and not the work done before it.
        QThread::msleep(100);
        // A break before the call starts, or between its prepare and its execution, reaches nothing:
        // it is sent again until the statement ends.
        QElapsedTimer sinceBreak;
        sinceBreak.start();
        // wait(20) returns false while the worker still runs, so another break goes out about
        // every 20 ms until the thread has finished.
        do {
            connection->breakCall();
        } while (!worker->wait(20));
        // Counted from the first break to the end of the thread, including any breaks that reached
        // nothing.
        EXPECT_LT(sinceBreak.elapsed(), 1000) << c.what;
        ASSERT_TRUE(error) << c.what << " ended without an error";
        EXPECT_EQ(error->code(), 1013) << c.what << ": " << error->message().left(300).toStdString();
    }
}

TEST_F(HostileStatementsTest, RecursionEndsWithOraclesErrors)
{
    // Each level runs a query that calls the function again, so the argument is also the number of
    // nested SQL levels. It returns its argument, one added per level: through_sql(40) gives 40
    // and stays under the limit of 50, while 5000 passes it.
    exec(QStringLiteral("create function through_sql(n number) return number is r number;\n"
                        "begin if n = 0 then return 0; end if; select through_sql(n - 1) + 1 into r from dual; return r; end;"));
    // Has no condition to stop on, as n only grows; the limit on recursive levels is what ends it.
    exec(QStringLiteral("create procedure through_dynamic(n number) is\n"
                        "begin execute immediate 'begin through_dynamic(:1); end;' using n + 1; end;"));
    // A frame with a deep expression uses more stack a call.
    exec(QStringLiteral("create function wide(n number) return number is begin if n = 0 then return 0; end if; return %1wide(n - 1)%2 + 1; end;")
             .arg(repeated(QStringLiteral("("), 60), repeated(QStringLiteral(")"), 60)));
    // Two bounds are at work. Recursion that passes through SQL or EXECUTE IMMEDIATE at each level
    // ends with ORA-00036, while recursion that stays within PL/SQL ends with ORA-06500 when
    // storage runs out. The function wide returns its argument with 60 parentheses around each
    // recursive call, so 1,000 calls must fit on the worker's stack and print 1000, and 100,000
    // must be refused instead of overflowing it.
    expectOutcomes({
        {QStringLiteral("a function recursing through a query"), QStringLiteral("select through_sql(5000) from dual"), 36,
         QStringLiteral("maximum number of recursive SQL levels (50) exceeded")},
        {QStringLiteral("a function recursing through a query, within the limit"),
         QStringLiteral("begin dbms_output.put_line(through_sql(40)); end;"), 0, QStringLiteral("40")},
        {QStringLiteral("a procedure recursing through EXECUTE IMMEDIATE"), QStringLiteral("begin through_dynamic(1); end;"), 36,
         QStringLiteral("ORA-00036")},
        {QStringLiteral("recursion without end in a block"),
         QStringLiteral("declare function down(n number) return number is begin return down(n + 1); end; begin dbms_output.put_line(down(1)); end;"),
         6500, QStringLiteral("PL/SQL: storage error")},
        {QStringLiteral("deep recursion with wide frames"), QStringLiteral("begin dbms_output.put_line(wide(100000)); end;"), 6500,
         QStringLiteral("storage error")},
        {QStringLiteral("recursion with wide frames, within the stack"), QStringLiteral("begin dbms_output.put_line(wide(1000)); end;"), 0,
         QStringLiteral("1000")},
    });
}

// Nesting and length are kept apart. Blocks, parentheses, a chain of powers and conditional
// compilation are refused once they go too deep, but sums, concatenations, ANDs, NOTs and signs
// must run at far greater lengths, so handling them may not take a stack frame per operator. Plain
// SQL has a lower bound with its own error, 3001, which a long enough sum reaches as well.
TEST_F(HostileStatementsTest, DeepNestingIsRefusedAndLongChainsRun)
{
    // Comes with code 6550, a compilation error, so nothing of the block has run when it is
    // raised.
    const QString tooDeep = QStringLiteral("PLS-00102: parser stack overflow because nesting is too deep");
    // The expected results can be worked out by hand. An odd number of signs or NOTs turns the
    // value round, hence -1 and f; the space after each minus keeps two of them from starting a
    // comment. A term 6 / 3 * 2 / 2 is 2 when taken from the left, so 1 less 300 terms is -599.
    // The LIKE text holds no b, so the answer is f, but trying every way to place 30 wildcards in
    // 5,000 characters would hardly end. In SQL, 90 parentheses and 1,500 terms pass, 96 and 5,000
    // do not.
    expectOutcomes({
        {QStringLiteral("20,000 nested blocks"),
         QStringLiteral("begin %1null; %2end;").arg(repeated(QStringLiteral("begin "), 20000), repeated(QStringLiteral("end; "), 20000)), 6550,
         tooDeep},
        {QStringLiteral("10,000 nested parentheses"),
         QStringLiteral("declare x number; begin x := ") + repeated(QStringLiteral("("), 10000) + u'1' + repeated(QStringLiteral(")"), 10000) + u';'
             + QStringLiteral(" end;"),
         6550, tooDeep},
        {QStringLiteral("a long chain of powers"), QStringLiteral("declare x number; begin x := 2%1; end;").arg(repeated(QStringLiteral(" ** 1"), 10000)),
         6550, tooDeep},
        {QStringLiteral("a sum of 200,000 terms"),
         QStringLiteral("declare x number; begin x := %1; dbms_output.put_line(x); end;").arg(joined(QStringLiteral("1"), QStringLiteral("+"), 200000)), 0,
         QStringLiteral("200000")},
        {QStringLiteral("50,000 concatenations"),
         QStringLiteral("declare x clob; begin x := %1; dbms_output.put_line(length(x)); end;").arg(joined(QStringLiteral("'a'"), QStringLiteral("||"), 50000)),
         0, QStringLiteral("50000")},
        {QStringLiteral("10,001 minus signs"),
         QStringLiteral("begin dbms_output.put_line(") + repeated(QStringLiteral("- "), 10001) + QStringLiteral("1); end;"), 0, QStringLiteral("-1")},
        {QStringLiteral("10,001 NOTs"),
         QStringLiteral("begin if %1true then dbms_output.put_line('t'); else dbms_output.put_line('f'); end if; end;").arg(repeated(QStringLiteral("not "), 10001)),
         0, QStringLiteral("f")},
        {QStringLiteral("300 nested $IFs"),
         QStringLiteral("begin %1null; %2end;").arg(repeated(QStringLiteral("$if true $then "), 300), repeated(QStringLiteral("$end "), 300)), 6550, tooDeep},
        {QStringLiteral("a LIKE pattern of many %s against a long text"),
         QStringLiteral("begin if rpad('a', 5000, 'a') like '%1b' then dbms_output.put_line('t'); else dbms_output.put_line('f'); end if; end;")
             .arg(repeated(QStringLiteral("%a"), 30)),
         0, QStringLiteral("f")},
        {QStringLiteral("96 nested parentheses in SQL"),
         QStringLiteral("select ") + repeated(QStringLiteral("("), 96) + u'1' + repeated(QStringLiteral(")"), 96) + QStringLiteral(" from dual"), 3001,
         QStringLiteral("nested more than about 90 parentheses deep")},
        {QStringLiteral("80 nested parentheses in SQL in PL/SQL"),
         QStringLiteral("declare n number; begin select ") + repeated(QStringLiteral("("), 80) + u'1' + repeated(QStringLiteral(")"), 80)
             + QStringLiteral(" into n from dual; dbms_output.put_line(n); end;"),
         0, QStringLiteral("1")},
        {QStringLiteral("90 nested parentheses in SQL"),
         QStringLiteral("select ") + repeated(QStringLiteral("("), 90) + u'1' + repeated(QStringLiteral(")"), 90) + QStringLiteral(" from dual"), 0,
         QString()},
        {QStringLiteral("a sum of 1,500 terms in SQL"),
         QStringLiteral("declare n number; begin select %1 into n from dual where %1 > 0; dbms_output.put_line(n); end;")
             .arg(joined(QStringLiteral("1"), QStringLiteral("+"), 1500)),
         0, QStringLiteral("1500")},
        {QStringLiteral("300 terms of four factors each in SQL"),
         QStringLiteral("declare n number; begin select 1 - %1 into n from dual; dbms_output.put_line(n); end;").arg(joined(QStringLiteral("6 / 3 * 2 / 2"), QStringLiteral(" - "), 300)),
         0, QStringLiteral("-599")},
        {QStringLiteral("a sum of 5,000 terms in SQL"), QStringLiteral("select %1 from dual").arg(joined(QStringLiteral("1"), QStringLiteral("+"), 5000)), 3001,
         QStringLiteral("nested more than about 90 parentheses deep")},
        {QStringLiteral("100,000 ANDs"),
         QStringLiteral("declare b boolean := true; begin if b%1 then dbms_output.put_line('t'); end if; end;").arg(repeated(QStringLiteral(" and b"), 100000)),
         0, QStringLiteral("t")},
    });
}

TEST_F(HostileStatementsTest, CollectionFaultsAreOracleErrors)
{
    // The collection has one element, so copying element 99 fails before the return. As a stored
    // function it lets the same fault be raised from inside a query.
    exec(QStringLiteral("create function copy_missing return number is type t is table of number; a t := t(1);\n"
                        "begin a.extend(1, 99); return a.count; end;"));
    // A block around a collection of four elements; arg returns a new string, so the template can
    // be filled again for each case.
    const QString table = QStringLiteral("declare type t is table of number; a t := t(1, 2, 3, 4); begin %1 end;");
    // Deleting from 3 to 1 covers no element and deleting NULL removes none, so the count stays 4.
    // The copy of a missing element must give 6533 from a block and through SQL alike, without
    // turning into a general SQL failure on the way. Extending by 2147483647 has to be refused as
    // lack of memory. The function copy_missing takes no parameters, so two arguments are a
    // mismatch reported before its own fault can occur.
    expectOutcomes({
        {QStringLiteral("DELETE of a reversed range"), table.arg(QStringLiteral("a.delete(3, 1); a.delete(null); dbms_output.put_line(a.count);")), 0,
         QStringLiteral("4")},
        {QStringLiteral("EXTEND copying a missing element"), table.arg(QStringLiteral("a.extend(1, 99);")), 6533, QStringLiteral("Subscript beyond count")},
        {QStringLiteral("the same inside a function called from SQL"), QStringLiteral("select copy_missing() from dual"), 6533,
         QStringLiteral("Subscript beyond count")},
        {QStringLiteral("EXTEND past any memory"), table.arg(QStringLiteral("a.extend(2147483647);")), 4030, QStringLiteral("out of process memory")},
        {QStringLiteral("a stored function given too many arguments in SQL"), QStringLiteral("select copy_missing(1, 2) from dual"), 6553,
         QStringLiteral("wrong number or types of arguments")},
        // The emulator's own functions named by a statement read no argument they were not given.
        {QStringLiteral("the chain function without arguments"), QStringLiteral("select ora_chain() from dual"), 600,
         QStringLiteral("[ORA_CHAIN]")},
        {QStringLiteral("the chain function with too few values"), QStringLiteral("select ora_chain('++', 1) from dual"), 600,
         QStringLiteral("[ORA_CHAIN]")},
        {QStringLiteral("the method function without arguments"), QStringLiteral("select ora_type_method() from dual"), 6575,
         QStringLiteral("invalid state")},
    });
}

// Each text must be refused with the error for its own kind of fault, and the cases that succeed
// mark the near side of a limit. SQLite on its own can take an unknown double-quoted name for a
// string, so the invalid identifier has to be found before that happens.
TEST_F(HostileStatementsTest, TextOracleCannotReadIsAnError)
{
    // Literals are measured in bytes: 2,001 characters of two bytes make 4,002, past the 4,000
    // allowed in SQL, and that is reported although the table named does not exist. PL/SQL accepts
    // 6,000. In the long IN list, 999 calls of least and a final 1 make 1,000 expressions; the
    // commas inside the calls do not count. Text cut off at the NUL would be a valid query, so
    // error 911 shows that it is read to the end. In the empty loop, "begin loop " takes 11
    // characters, which puts the unexpected end at column 12.
    expectOutcomes({
        {QStringLiteral("an unknown double-quoted name"), QStringLiteral("select \"NOPE\" from dual"), 904, QStringLiteral("\"NOPE\": invalid identifier")},
        {QStringLiteral("an unterminated literal"), QStringLiteral("select 'abc from dual"), 1756, QStringLiteral("quoted string not properly terminated")},
        {QStringLiteral("an unterminated q-quote"), QStringLiteral("select q'[abc from dual"), 1756, QStringLiteral("not properly terminated")},
        {QStringLiteral("an unterminated quoted name"), QStringLiteral("select \"abc from dual"), 1740, QStringLiteral("missing double quote")},
        {QStringLiteral("an unterminated comment"), QStringLiteral("select 1 from dual /* and"), 1742, QStringLiteral("comment not properly terminated")},
        {QStringLiteral("a truncated CREATE TABLE"), QStringLiteral("create table t (a"), 907, QStringLiteral("missing right parenthesis")},
        {QStringLiteral("a parenthesis too many"), QStringLiteral("select 1) from dual"), 933, QStringLiteral("not properly ended")},
        {QStringLiteral("a NUL character"), QStringLiteral("select 1 from dual where 1 = 1") + QChar(0) + QStringLiteral(" and 1 = 0"), 911,
         QStringLiteral("invalid character")},
        {QStringLiteral("an IN list of 1,001 expressions"),
         QStringLiteral("select count(*) from dual where 1 in (%11)").arg(repeated(QStringLiteral("1, "), 1000)), 1795,
         QStringLiteral("maximum number of expressions in a list is 1000")},
        {QStringLiteral("an IN list of 1,000 expressions, and lists in it"),
         QStringLiteral("declare n number; begin select count(*) into n from dual where 1 in (%1 1) and (1, 2) in ((1, 2), (3, 4)) "
                        "and 1 in (select 1 from dual); dbms_output.put_line(n); end;")
             .arg(repeated(QStringLiteral("least(1, 2), "), 999)),
         0, QStringLiteral("1")},
        {QStringLiteral("a literal of 4,001 bytes"), QStringLiteral("select length('%1') from dual").arg(repeated(QStringLiteral("a"), 4001)), 1704,
         QStringLiteral("string literal too long")},
        {QStringLiteral("a literal of 2,001 two-byte characters"),
         QStringLiteral("insert into t_nowhere values ('%1')").arg(repeated(QStringLiteral("\u0436"), 2001)), 1704, QStringLiteral("string literal too long")},
        {QStringLiteral("a literal of 4,000 bytes in SQL and a longer one in PL/SQL"),
         QStringLiteral("declare n number; s varchar2(32767) := '%1'; begin select length('%2') into n from dual; dbms_output.put_line(n || ' ' || length(s)); end;")
             .arg(repeated(QStringLiteral("b"), 6000), repeated(QStringLiteral("a"), 4000)),
         0, QStringLiteral("4000 6000")},
        {QStringLiteral("a call whose parenthesis never closes"), QStringLiteral("declare v number := f(1, 2; begin null; end;"), 6550,
         QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the following: )")},
        {QStringLiteral("a block without a statement"), QStringLiteral("begin end;"), 6550,
         QStringLiteral("PLS-00103: Encountered the symbol \"end\" when expecting one of the following: ( begin case")},
        {QStringLiteral("a loop without a statement"), QStringLiteral("begin loop end loop; end;"), 6550, QStringLiteral("line 1, column 12:\nPLS-00103")},
        {QStringLiteral("an interval whose text does not fit its units"), QStringLiteral("begin dbms_output.put_line(interval '1:30' hour); end;"),
         6550, QStringLiteral("ORA-01867: the interval is invalid")},
        {QStringLiteral("dropping a missing trigger"), QStringLiteral("drop trigger nope"), 4080, QStringLiteral("trigger 'NOPE' does not exist")},
        {QStringLiteral("EXCEPTION_INIT of a number Oracle has none for"),
         QStringLiteral("declare e exception; pragma exception_init(e, -99999999); begin null; end;"), 6550,
         QStringLiteral("PLS-00701: illegal ORACLE error number -99999999 for PRAGMA EXCEPTION_INIT")},
    });
}

// A call may grow the program by the database's limit (512 MB, lowered here); a statement that needs
// more ends with ORA-04030, gives back what it took and leaves the session working.
TEST_F(HostileStatementsTest, AStatementPastItsMemoryEndsWithItsErrorAndGivesTheMemoryBack)
{
    // 64 shifted left by 20 is 67,108,864 bytes, the 64 MB that the message is expected to name.
    constexpr qint64 limit = 64LL << 20;
    database->setCallMemoryLimit(limit);
    // 1,048,576 terms, a text of 2,097,151 characters. It is built before the first measurement,
    // so its own memory is not counted as growth of the call.
    const QString sum = QStringLiteral("select %1 from dual").arg(joined(QStringLiteral("1"), QStringLiteral("+"), 1 << 20));
    std::optional<OracleError> error;
    qint64 before = 0;
    qint64 after = 0;
    onWorkerThread([&] {
        before = CallMemory::residentBytes();
        try {
            query(sum);
        } catch (const OracleError &raised) {
            error = raised;
        }
        // Measured after the handler, when the exception has unwound the call and what the
        // statement held has been released.
        after = CallMemory::residentBytes();
    });
    ASSERT_TRUE(error);
    // A sum of 5,000 terms is refused as too deeply nested in
    // DeepNestingIsRefusedAndLongChainsRun; this one is long enough to meet the memory bound
    // first.
    EXPECT_EQ(error->code(), 4030) << error->message().toStdString();
    EXPECT_TRUE(error->message().contains(QStringLiteral("64 MB"))) << error->message().toStdString();
    // The growth is compared with the limit and not with zero, because an allocator may keep freed
    // pages resident.
    EXPECT_LT(after - before, limit);
    // Run on the same session after the failure, which shows that the error did not leave it
    // unusable.
    EXPECT_EQ(value(QStringLiteral("select 1 + 1 from dual")).toInt(), 2);
}

// A pipelined function that pipes without end meets that bound as its rows come; a query that reads
// only its first rows stops it at once.
TEST_F(HostileStatementsTest, APipelinedFunctionWithoutEndMeetsTheMemoryBound)
{
    database->setCallMemoryLimit(64LL << 20);
    exec(QStringLiteral("create type numbers_t as table of number"));
    // The loop has no exit, so the function never returns by itself; it ends when a bound is met
    // or its reader stops asking.
    exec(QStringLiteral("create function forever return numbers_t pipelined is begin loop pipe row (1); end loop; end;"));
    std::optional<OracleError> error;
    onWorkerThread([&] {
        try {
            // count(*) needs all rows before it can answer, so it keeps pulling until the memory
            // limit ends it.
            query(QStringLiteral("select count(*) from table(forever)"));
        } catch (const OracleError &raised) {
            error = raised;
        }
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 4030) << error->message().toStdString();
    // The query is satisfied after five rows. If the function had to finish before its first row
    // was delivered, this would end with 4030 as well.
    EXPECT_EQ(value(QStringLiteral("select count(*) from table(forever) where rownum <= 5")).toInt(), 5);
}

// Values that do not fit must raise an error and not wrap round. The last check is the exception:
// 9223372036854775807 + 1 goes on as the floating value 9223372036854775808, where a wrapped
// 64-bit sum would be negative. Ordering by a constant makes both rows tie for first, so KEEP
// takes both into the sum.
TEST_F(HostileStatementsTest, NumbersPastTheirTypesAreOracleErrors)
{
    // The two FOR loops differ in their bounds. 2147483646 to 2147483647 is within PLS_INTEGER and
    // must run exactly twice, without stepping to 2147483648 after the last round; bounds at the
    // top of 64 bits are outside the type and are refused, even though the loop would be just as
    // short. A NATURAL is given a number that fits an integer but breaks its own range, hence 6502
    // and not 1426.
    expectOutcomes({
        {QStringLiteral("PLS_INTEGER arithmetic past 32 bits"),
         QStringLiteral("declare x pls_integer := 2147483647; begin x := x + 1; end;"), 1426, QStringLiteral("numeric overflow")},
        {QStringLiteral("a PLS_INTEGER given 1e30"), QStringLiteral("declare x pls_integer; begin x := 1e30; end;"), 1426,
         QStringLiteral("numeric overflow")},
        {QStringLiteral("a NATURAL given -1"), QStringLiteral("declare x natural; begin x := -1; end;"), 6502,
         QStringLiteral("numeric or value error")},
        {QStringLiteral("a FOR loop at the top of 64 bits"),
         QStringLiteral("begin for i in 9223372036854775806 .. 9223372036854775807 loop null; end loop; end;"), 1426,
         QStringLiteral("numeric overflow")},
        {QStringLiteral("a FOR loop at the top of PLS_INTEGER"),
         QStringLiteral("declare n pls_integer := 0; begin for i in 2147483646 .. 2147483647 loop n := n + 1; end loop; "
                        "dbms_output.put_line(n); end;"),
         0, QStringLiteral("2")},
        {QStringLiteral("a collection index of 1e30"),
         QStringLiteral("declare type t is table of number index by pls_integer; a t; begin a(1e30) := 1; end;"), 1426,
         QStringLiteral("numeric overflow")},
    });
    // A whole sum past 64 bits goes on with a fraction instead of wrapping.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select sum(n) keep (dense_rank first order by 'k') from "
                                          "(select 9223372036854775807 n from dual union all select 1 from dual)"))
                         .toDouble(),
                     9223372036854775808.0);
}

// LPAD and RPAD return VARCHAR2: at most 4,000 characters in SQL, 32,767 in PL/SQL.
TEST_F(HostileStatementsTest, PaddingStopsAtTheLongestText)
{
    // The two numbers are the lengths expected when the same call is made from SQL and from
    // PL/SQL. A length of 5000 is cut to 4000 in the first and kept in the second; 1e20, beyond
    // any integer type, must be cut like any other large length; and 7 is below both limits, so it
    // stays 7.
    const struct
    {
        const char *call;
        int sql;
        int plsql;
    } cases[] = {
        {"lpad('x', 5000, 'x')", 4000, 5000},
        {"lpad('x', 40000, 'x')", 4000, 32767},
        {"lpad('x', 2147483647, 'x')", 4000, 32767},
        {"rpad('x', 1e20)", 4000, 32767},
        {"rpad('ab', 7, 'xyz')", 7, 7},
    };
    for (const auto &c : cases) {
        const QString call = QString::fromUtf8(c.call);
        // Both ways run on the worker: the query first, then a block that prints the length, so
        // the text compared there is the number in decimal digits.
        onWorkerThread([&] {
            EXPECT_EQ(value(QStringLiteral("select length(%1) from dual").arg(call)).toInt(), c.sql) << c.call;
            EXPECT_EQ(output(QStringLiteral("begin dbms_output.put_line(length(%1)); end;").arg(call)), QString::number(c.plsql)) << c.call;
        });
    }
    // The padding repeats from its first character and is cut to fit: five characters of xyz give
    // xyzxy before ab, and three of xy give xyx after ab.
    EXPECT_EQ(value(QStringLiteral("select lpad('ab', 7, 'xyz') || rpad('ab', 5, 'xy') from dual")).toString(), QStringLiteral("xyzxyababxyx"));
    // With a NULL padding the whole result is NULL, not the unpadded text.
    EXPECT_TRUE(value(QStringLiteral("select lpad('ab', 5, null) from dual")).isNull());
}

// Covers units that refer to themselves by name, with and without the schema, while they are still
// being created.
TEST_F(HostileStatementsTest, UnitsNamingThemselvesCompileAndRun)
{
    exec(QStringLiteral("create or replace package p as type t is table of varchar2(10); procedure x(a p.t); end;"));
    // The body writes the parameter's type as scott.p.t where the specification has p.t; the two
    // spellings must be taken as the same type for the procedure to match its declaration.
    exec(QStringLiteral("create or replace package body p as procedure x(a scott.p.t) is begin dbms_output.put_line(a.count); end; end;"));
    exec(QStringLiteral("create or replace procedure countdown(n number) is begin if n > 0 then scott.countdown(n - 1); end if; "
                        "dbms_output.put_line(n); end;"));
    // A unit that fails to compile leaves its errors in user_errors while exec returns normally,
    // as the check on PK below relies on, so the errors have to be counted here.
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_errors")).toInt(), 0);
    // Printed lines come back joined by a bar. The collection has two elements, hence the first 2;
    // countdown calls itself before it prints, so the innermost call writes first: 0, 1, 2.
    EXPECT_EQ(output(QStringLiteral("declare v p.t := p.t('a', 'b'); begin p.x(v); countdown(2); dbms_output.put_line('Done'); end;")),
              QStringLiteral("2|0|1|2|Done"));
    // A name of the unit that it has not read yet is not declared.
    exec(QStringLiteral("create or replace package pk is v number := pk.f; function f return number; end;"));
    // The name is looked up in upper case, as an unquoted name is stored. The variable's initial
    // value uses pk.f ahead of the function's declaration in the same package, which is why F
    // counts as undeclared.
    EXPECT_EQ(value(QStringLiteral("select text from user_errors where name = 'PK'")).toString(),
              QStringLiteral("PLS-00302: component 'F' must be declared"));
}

} // namespace
