/*
 * Checks that an analysis kept up to date through edits gives the same tokens and ranges as one
 * built from the final text. Both sides are turned into text by snapshot and compared, once after
 * each of many random edits and once after edits made between suspend and resume.
 */
#include "PlsqlFixture.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Mixes nested blocks, comments, a string containing a semicolon and a slash line, so that random
// edits land in many different contexts.
const QString kUnit = QStringLiteral(
    "create or replace package body pkg is\n"
    "  -- counters\n"
    "  g_count number := 0;\n"
    "  cursor c(p number) is select * from t where id = p;\n"
    "  function f(a number) return number is\n"
    "    v number;\n"
    "  begin\n"
    "    for r in c(1) loop\n"
    "      v := case when a > 0 then 1 else 0 end;\n"
    "      if v > 1 then g_count := g_count + 1; end if;\n"
    "    end loop;\n"
    "    return v; /* done */\n"
    "  end f;\n"
    "  procedure p is\n"
    "  begin\n"
    "    insert into log values ('x; y');\n"
    "  end;\n"
    "end pkg;\n"
    "/\n"
    "select 1 from dual;\n");

// Everything an analysis answers, to compare an edited one with a fresh one.
QString snapshot(PlsqlAnalysis &analysis)
{
    QStringList lines;
    for (const PlsqlToken &t : analysis.tokens())
        lines.append(QStringLiteral("%1+%2:%3").arg(t.start).arg(t.length).arg(int(t.kind)));
    // Ranges refer to tokens and parents by index, so an edit that leaves stale indexes behind
    // shows up here even where the rule names still agree.
    for (const TextRange &r : analysis.ranges())
        lines.append(QStringLiteral("%1 %2 %3-%4 @%5 ^%6 L%7")
                         .arg(r.index).arg(r.rule->name).arg(r.firstToken).arg(r.lastToken)
                         .arg(r.startOffset).arg(r.parent).arg(r.level));
    return lines.join(u'\n');
}

// Edits that keep the blocks, open and close them, open strings and comments, delete lines.
TEST(PlsqlIncrementalTest, EditedAnalysisEqualsAFreshOne)
{
    PlsqlFixture fixture;
    PlsqlAnalysis edited(fixture.definition);
    edited.setText(kUnit);
    edited.complete();
    const QString inserts[] = {QStringLiteral("x"), QStringLiteral(" "), QStringLiteral(";"), QStringLiteral("'"),
                               QStringLiteral("/*"), QStringLiteral("begin "), QStringLiteral("end;"),
                               QStringLiteral("\n/\n"), QStringLiteral("if "), QStringLiteral("("),
                               QStringLiteral("--region r\n"), QStringLiteral("ä")};
    // The fixed seed repeats the same edits on every run, so a failing step can be reproduced.
    std::mt19937 random(21);
    for (int step = 0; step < 400; ++step) {
        const int size = int(edited.text().size());
        const int offset = int(random() % unsigned(size + 1));
        // About one step in four removes text, at most 7 characters.
        const int removed = random() % 4 == 0 ? int(random() % 8u) : 0;
        const QString &inserted = inserts[random() % std::size(inserts)];
        // The removal is clamped to the end of the text: at offset size - 2 a removal of 5 becomes
        // 2. One time in five nothing is inserted, which leaves a pure deletion or an empty edit.
        edited.replace(offset, std::min(removed, size - offset), random() % 5 == 0 ? QString() : inserted);

        PlsqlAnalysis fresh(fixture.definition);
        fresh.setText(edited.text());
        // Stops at the first difference, since later steps build on the same edited analysis and
        // would only repeat it.
        ASSERT_EQ(snapshot(edited), snapshot(fresh)) << "step " << step << " text:\n" << edited.text().toStdString();
    }
}

TEST(PlsqlIncrementalTest, SuspendedEditsAreAnalysedWhenNeeded)
{
    PlsqlFixture fixture;
    PlsqlAnalysis analysis(fixture.definition);
    analysis.setText(kUnit);
    analysis.complete();
    analysis.suspend();
    analysis.replace(0, 0, QStringLiteral("begin\n"));
    analysis.replace(int(analysis.text().size()), 0, QStringLiteral("end;\n"));
    EXPECT_FALSE(analysis.isComplete());
    // A lookup never answers from the text before the edits.
    EXPECT_EQ(analysis.tokenText(0), u"begin");
    // Token 0 was "create" before the edits, so "begin" proves that the lookup caught up although
    // resume has not been called yet.
    EXPECT_EQ(analysis.tokenText(analysis.tokenAtOrBefore(0)), u"begin");
    analysis.resume();
    PlsqlAnalysis fresh(fixture.definition);
    fresh.setText(analysis.text());
    EXPECT_EQ(snapshot(analysis), snapshot(fresh));
}

} // namespace
