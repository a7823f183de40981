/*
 * Checks the SQL text that a sequence definition turns into, comparing whole scripts down to their
 * \r\n line ends. The alter cases take one fixed definition as loaded, edit a copy and pass both
 * to SequenceAlterScript; the create cases pass a single definition to SequenceCreateScript.
 * RenderDdl turns the result into text, and the same context goes to both steps, because it
 * carries the user, the server version and the terminator that shape the script.
 */
#include "core/errors/Error.h"
#include "editors/ddl/DdlContext.h"
#include "editors/ddl/DdlScript.h"
#include "editors/sequence/SequenceDef.h"

#include <gtest/gtest.h>

namespace {

// The user DEMO matches the owner in loadedSequence, so those scripts write EMP_SEQ without a
// schema; an owner other than the user gets a prefix, as SALES."my seq" does.
DdlContext context(int serverVersion = 19, const QString &ddlEnd = QStringLiteral(";"))
{
    DdlContext c;
    c.user = QStringLiteral("DEMO");
    c.serverMajorVersion = serverVersion;
    c.ddlEnd = ddlEnd;
    return c;
}

SequenceDef loadedSequence()
{
    SequenceDef def;
    def.owner = QStringLiteral("DEMO");
    def.name = QStringLiteral("EMP_SEQ");
    def.minValue = QStringLiteral("1");
    def.maxValue = QStringLiteral("9999999999999999999999999999");
    def.lastNumber = QStringLiteral("100");
    def.incrementBy = QStringLiteral("1");
    def.cacheSize = QStringLiteral("20");
    return def;
}

// Expected block for moving the next number. The delta is the new last number less the loaded 100,
// so 150 gives 50 and 70 gives -30: one nextval with that increment makes the jump. The restore
// text fills both %2 places, since the normal increment has to come back after a success and also
// before the raise when nextval fails.
QString stepBlock(const QString &delta, const QString &restore)
{
    return QStringLiteral("-- Modify the last number\r\ndeclare\r\n  n number;\r\nbegin\r\n"
                          "  execute immediate 'alter sequence EMP_SEQ increment by %1 nocache';\r\n"
                          "  begin\r\n    execute immediate 'select EMP_SEQ.nextval from dual' into n;\r\n"
                          "  exception\r\n    when others then\r\n      execute immediate 'alter sequence EMP_SEQ %2';\r\n"
                          "      raise;\r\n  end;\r\n  execute immediate 'alter sequence EMP_SEQ %2';\r\nend;\r\n/\r\n")
        .arg(delta, restore);
}

TEST(SequenceScript, ChangeScripts)
{
    const struct
    {
        const char *what;
        std::function<void(SequenceDef &)> edit;
        QString script;
    } cases[] = {
        {"nothing changed", [](SequenceDef &) {}, QString()},
        {"next number up", [](SequenceDef &d) { d.lastNumber = QStringLiteral("150"); },
         stepBlock(QStringLiteral("50"), QStringLiteral("increment by 1 cache 20"))},
        {"next number below the last", [](SequenceDef &d) { d.lastNumber = QStringLiteral("70"); },
         stepBlock(QStringLiteral("-30"), QStringLiteral("increment by 1 cache 20"))},
        {"past 64 bits", [](SequenceDef &d) { d.lastNumber = QStringLiteral("1000000000000000000000000100"); },
         stepBlock(QStringLiteral("1000000000000000000000000000"), QStringLiteral("increment by 1 cache 20"))},
        {"the new increment and no cache restored",
         [](SequenceDef &d) {
             // The alter statement comes first and the block then restores increment 5 nocache,
             // the edited values. Restoring the loaded 1 and cache 20 would undo the statement
             // just run.
             d.lastNumber = QStringLiteral("150");
             d.incrementBy = QStringLiteral("5");
             d.cacheSize = QStringLiteral("0");
         },
         QStringLiteral("-- Alter sequence\r\nalter sequence EMP_SEQ\r\nincrement by 5\r\nnocache;\r\n")
             + stepBlock(QStringLiteral("50"), QStringLiteral("increment by 5 nocache"))},
        {"cache emptied, cycle and order", [](SequenceDef &d) {
             // An emptied cache size is written as nocache here because the loaded one was 20; a
             // create with no cache size leaves the clause out.
             d.cacheSize.clear();
             d.cycle = true;
             d.order = true;
         },
         QStringLiteral("-- Alter sequence\r\nalter sequence EMP_SEQ\r\nnocache\r\ncycle\r\norder;\r\n")},
        {"no max value with the bound unchanged", [](SequenceDef &d) { d.noMaxValue = true; },
         QStringLiteral("-- Alter sequence\r\nalter sequence EMP_SEQ\r\nNoMaxValue;\r\n")},
        {"min and max", [](SequenceDef &d) {
             d.minValue = QStringLiteral("-5");
             d.maxValue = QStringLiteral("500");
         },
         QStringLiteral("-- Alter sequence\r\nalter sequence EMP_SEQ\r\nminvalue -5\r\nmaxvalue 500;\r\n")},
        {"session", [](SequenceDef &d) { d.session = true; },
         QStringLiteral("-- Alter sequence\r\nalter sequence EMP_SEQ\r\nsession;\r\n")},
    };
    for (const auto &c : cases) {
        SequenceDef edited = loadedSequence();
        c.edit(edited);
        EXPECT_EQ(RenderDdl(SequenceAlterScript(loadedSequence(), edited, context()), context()), c.script) << c.what;
    }
}

TEST(SequenceScript, CreateScripts)
{
    SequenceDef def = loadedSequence();
    def.cacheSize = QStringLiteral("0");
    def.cycle = true;
    def.session = true;
    EXPECT_EQ(RenderDdl(SequenceCreateScript(def, context()), context()),
              QStringLiteral("-- Create sequence\r\ncreate sequence EMP_SEQ\r\nminvalue 1\r\n"
                             "maxvalue 9999999999999999999999999999\r\nstart with 100\r\nincrement by 1\r\nnocache\r\n"
                             "cycle\r\nsession;\r\n"));

    // A server before session sequences, the slash terminator, an empty cache, another owner, a quoted name.
    SequenceDef other;
    other.owner = QStringLiteral("SALES");
    other.name = QStringLiteral("\"my seq\"");
    other.noMaxValue = true;
    other.session = true;
    const DdlContext old = context(11, QStringLiteral("\r\n/"));
    EXPECT_EQ(RenderDdl(SequenceCreateScript(other, old), old),
              QStringLiteral("-- Create sequence\r\ncreate sequence SALES.\"my seq\"\r\nNoMaxValue\r\n/\r\n"));
    SequenceDef loaded = loadedSequence();
    SequenceDef edited = loaded;
    edited.session = true;
    // The session flag is the sole difference and version 11 gets no clause for it, so the result
    // is empty instead of an alter statement without clauses.
    EXPECT_TRUE(SequenceAlterScript(loaded, edited, old).isEmpty());
    EXPECT_FALSE(SequenceQueryText(QStringLiteral("DEMO"), old).contains(QStringLiteral("SESSION_FLAG")));
    EXPECT_TRUE(SequenceQueryText(QStringLiteral("SALES"), context()).contains(QStringLiteral("SEQUENCE_OWNER = :o and")));
}

TEST(SequenceScript, ANextNumberThatIsNotAnIntegerWritesNoScript)
{
    SequenceDef edited = loadedSequence();
    edited.lastNumber = QStringLiteral("1E5");
    try {
        SequenceAlterScript(loadedSequence(), edited, context());
        // FAIL records the failure and returns from the test, so it cannot be mistaken for the
        // Error caught below.
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("'1E5' is not a valid integer value"));
    }
}

} // namespace
