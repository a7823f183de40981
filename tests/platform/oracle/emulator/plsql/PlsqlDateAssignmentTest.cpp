/*
 * Checks how PL/SQL converts between text and DATE when a block relies on the session's date
 * format instead of naming one. One table holds the cases and one loop runs them in a shared
 * session: it sets the format, runs the block with or without a bind, then compares either the
 * printed text or the Oracle error. Since the format is set again for every case, no case depends
 * on the one before it.
 */
#include "tests/platform/oracle/emulator/PlsqlFixture.h"

namespace {

// A block run under a session date format; it prints a result or fails with an Oracle error.
struct DateAssignmentCase
{
    const char *what;
    // Pasted between single quotes into ALTER SESSION, so it must not contain a quote itself.
    const char *dateFormat;
    const char *block;
    // A null pointer means the block runs with no binds at all, which differs from binding an
    // empty text.
    const char *bind; // the text bound to :d, if the block reads it
    // The whole printed output when error is 0, otherwise a fragment that the error message must
    // contain.
    const char *expected;
    // The ORA number without its minus sign; 0 says the block must succeed.
    int error;
};

TEST_F(PlsqlInterpreterTest, AssignmentsConvertTextAndDatesWithTheSessionDateFormat)
{
    // The two format errors differ in where matching stops. Under DD-MON-RR, 'tomorrow' has
    // letters where the day's digits belong and gives 1858, while '2026-12-17' offers 20 as a day
    // and then digits where a month name belongs, which gives 1861.
    const DateAssignmentCase cases[] = {
        {"a declaration in the default format, with a four-digit year", "DD-MON-RR",
         "declare d date := '17-DEC-2026'; begin dbms_output.put_line(to_char(d, 'YYYY-MM-DD')); end;", nullptr, "2026-12-17", 0},
        {"an assignment in a format set by ALTER SESSION", "YYYY-MM-DD HH24:MI",
         "declare d date; begin d := '2026-12-17 08:30'; dbms_output.put_line(to_char(d, 'DD.MM.YYYY HH24:MI:SS')); end;",
         nullptr, "17.12.2026 08:30:00", 0},
        {"a date to text and back loses what the format does not show", "DD.MM.YYYY",
         "declare t date := to_date('2026-12-17 10:00', 'YYYY-MM-DD HH24:MI'); s varchar2(20) := t; d date;\n"
         "begin d := to_char(t); dbms_output.put_line(s || ' ' || to_char(d, 'YYYY-MM-DD HH24:MI')); end;",
         nullptr, "17.12.2026 2026-12-17 00:00", 0},
        {"record fields and collection elements", "YYYY-MM-DD",
         "declare type r is record (d date); type m is table of date index by pls_integer; type n is table of date;\n"
         "  v r; a m; t n := n('2026-12-19');\n"
         "begin v.d := '2026-12-17'; a(1) := '2026-12-18';\n"
         "  dbms_output.put_line(to_char(v.d, 'DD') || to_char(a(1), 'DD') || to_char(t(1), 'DD')); end;",
         nullptr, "171819", 0},
        {"a bound text passed to a DATE parameter; a function returns text as a DATE", "YYYY-MM-DD",
         "declare function next_day_of(d date) return date is begin return to_char(d + 1, 'YYYY-MM-DD'); end;\n"
         "begin dbms_output.put_line(to_char(next_day_of(:d), 'DD-MON-YYYY')); end;",
         "2026-12-17", "18-DEC-2026", 0},
        {"a date concatenated or printed as it is", "DD.MM.YYYY",
         "declare d date := to_date('2026-12-17', 'YYYY-MM-DD'); begin dbms_output.put('Hired ' || d || ', '); dbms_output.put_line(d); end;",
         nullptr, "Hired 17.12.2026, 17.12.2026", 0},
        {"a number printed as Oracle writes it", "DD-MON-RR", "begin dbms_output.put_line(1/4); end;", nullptr, ".25", 0},
        {"null and the empty text are null", "DD-MON-RR",
         "declare d date := ''; e date := to_date('2026-12-17', 'YYYY-MM-DD'); begin e := null;\n"
         "  dbms_output.put_line(case when d is null and e is null then 'null' end); end;",
         nullptr, "null", 0},
        {"a word where the format wants the day's digits", "DD-MON-RR", "declare d date := 'tomorrow'; begin null; end;", nullptr,
         "a non-numeric character was found where a numeric was expected", 1858},
        {"text in another format than the session's", "YYYY-MM-DD", "declare d date; begin d := '17-DEC-2026'; end;",
         nullptr, "a non-numeric character was found where a numeric was expected", 1858},
        {"digits where the format wants a month's name", "DD-MON-RR", "declare d date; begin d := '2026-12-17'; end;",
         nullptr, "literal does not match format string", 1861},
        {"a bound text that does not match a DATE parameter", "DD-MON-RR",
         "declare procedure p(d date) is begin null; end; begin p(:d); end;", "2026-12-17", "literal does not match format string",
         1861},
        {"a number", "DD-MON-RR", "declare d date; begin d := 17; end;", nullptr, "inconsistent datatypes", 932},
    };
    for (const DateAssignmentCase &c : cases) {
        exec(QStringLiteral("alter session set nls_date_format = '%1'").arg(QString::fromUtf8(c.dateFormat)));
        const QString block = QString::fromUtf8(c.block);
        // The key is the bind's name without its colon, matching :d in the block.
        const QVariantMap values = c.bind ? QVariantMap{{QStringLiteral("d"), QString::fromUtf8(c.bind)}} : QVariantMap();
        if (c.error) {
            const OracleError error = errorOf(block, values);
            EXPECT_EQ(error.code(), c.error) << c.what << ": " << error.message().toStdString();
            // The message is searched and not compared whole, because it also carries the ORA
            // prefix and may carry line information.
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.expected))) << c.what << ": " << error.message().toStdString();
        } else {
            exec(block, values);
            EXPECT_EQ(printed().toStdString(), c.expected) << c.what;
        }
    }
}

} // namespace
