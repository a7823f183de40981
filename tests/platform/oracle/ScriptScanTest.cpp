#include "platform/oracle/script/ScriptScan.h"

#include <QString>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Stop characters among units whose low byte looks like one (U+013B, U+FF0A, U+012D) or that are beyond
// the signed range (U+AC00), at every offset from the 64-unit blocks, with "\r\n", lone "\r" and
// "\n" line ends, lone dashes and runs of two and three.
const QString &mixedText()
{
    static const QString text = [] {
        const QString pieces[] = {QStringLiteral("abc"),   QStringLiteral(";"),        QString(QChar(0x013B)),
                                  QStringLiteral("\r\n"),  QStringLiteral("\r"),       QStringLiteral("\n"),
                                  QString(QChar(0xAC00)),  QStringLiteral("'q\"Q-/"),  QString(QChar(0xFF0A)),
                                  QStringLiteral("\t xyz"), QStringLiteral("\r\r\n"),   QStringLiteral("--"),
                                  QStringLiteral("a---b"), QStringLiteral("-"),
                                  QString(QChar(0x012D))};
        QString result;
        for (int round = 0; round < 23; ++round)
            for (qsizetype i = 0; i < qsizetype(std::size(pieces)); ++i)
                result += pieces[(i * 5 + round) % std::size(pieces)];
        return result;
    }();
    return text;
}

// What the cursor finds, character by character.
struct Expected
{
    const char16_t *chars;
    qsizetype size;

    bool isStop(qsizetype i) const
    {
        return QStringView(u";'\"/-").contains(QChar(chars[i]));
    }
    bool isLineEnd(qsizetype i) const { return chars[i] == u'\n' || chars[i] == u'\r'; }

    qsizetype first(qsizetype from, bool (Expected::*test)(qsizetype) const) const
    {
        while (from < size && !(this->*test)(from))
            ++from;
        return from;
    }
    qsizetype lineAt(qsizetype pos) const
    {
        qsizetype lines = 0;
        for (qsizetype i = 0; i < pos; ++i)
            lines += chars[i] == u'\n' || (chars[i] == u'\r' && (i + 1 >= size || chars[i + 1] != u'\n'));
        return lines;
    }
};

} // namespace

TEST(ScriptScan, FindsStopsLineEndsAndLinesAsACharacterByCharacterScan)
{
    const QString &text = mixedText();
    const Expected expected{QStringView(text).utf16(), text.size()};
    const auto check = [&](ScriptScan::TextCursor &cursor, qsizetype from, const char *how) {
        ASSERT_EQ(cursor.nextStop(from), expected.first(from, &Expected::isStop)) << how << " stop from " << from;
        ASSERT_EQ(cursor.nextLineEnd(from), expected.first(from, &Expected::isLineEnd)) << how << " line end from " << from;
        if (from < expected.size) {
            ASSERT_EQ(cursor.lineAt(from), expected.lineAt(from)) << how << " line at " << from;
        }
    };
    // A cursor keeps its block and line count between calls: walked forwards one unit at a time,
    // then back, and by long jumps either way, each answer must match a fresh cursor's.
    ScriptScan::TextCursor walking(expected.chars, expected.size);
    for (qsizetype from = 0; from <= expected.size; ++from) {
        ScriptScan::TextCursor fresh(expected.chars, expected.size);
        check(fresh, from, "fresh");
        check(walking, from, "forwards");
    }
    for (qsizetype from = expected.size; from >= 0; --from)
        check(walking, from, "back");
    for (qsizetype from = 0; from <= expected.size; from += 97)
        for (const qsizetype target : {expected.size - from, from})
            check(walking, target, "jumping");
    // A text shorter than a block, and an empty one.
    for (const QStringView shortText : {QStringView(u"a--b\r\n;"), QStringView()}) {
        const Expected few{shortText.utf16(), shortText.size()};
        for (qsizetype from = 0; from <= few.size; ++from) {
            ScriptScan::TextCursor cursor(few.chars, few.size);
            ASSERT_EQ(cursor.nextStop(from), few.first(from, &Expected::isStop));
            ASSERT_EQ(cursor.nextLineEnd(from), few.first(from, &Expected::isLineEnd));
        }
    }
}

TEST(ScriptScan, CountsLineBreaksLikeACharacterByCharacterCount)
{
    const QString &text = mixedText();
    const char16_t *chars = QStringView(text).utf16();
    const qsizetype size = text.size();
    for (qsizetype from = 0; from <= size; from += 3) {
        for (qsizetype to = from; to <= size; ++to) {
            qsizetype expected = 0;
            for (qsizetype i = from; i < to; ++i)
                expected += chars[i] == u'\n' || (chars[i] == u'\r' && (i + 1 >= size || chars[i + 1] != u'\n'));
            ASSERT_EQ(ScriptScan::countLineBreaks(chars, from, to, size), expected) << from << ".." << to;
        }
    }
}

// Eight units compared at once find the first of a character where a character-by-character search
// does, from every position, also in the tail shorter than eight, and never a unit that only shares
// its low byte (U+013B for ";").
TEST(ScriptScan, FindsACharacterAsACharacterByCharacterSearch)
{
    const QString &text = mixedText();
    const Expected expected{QStringView(text).utf16(), text.size()};
    for (const char16_t wanted : {u'\'', u'"', u';', u'/', u'\u013B'}) {
        for (qsizetype from = 0; from <= expected.size + 1; ++from) {
            qsizetype first = from;
            while (first < expected.size && expected.chars[first] != wanted)
                ++first;
            ASSERT_EQ(ScriptScan::find(expected.chars, from, expected.size, wanted), std::min(first, expected.size))
                << "U+" << std::hex << unsigned(wanted) << std::dec << " from " << from;
        }
    }
}

// A word read sixteen units at once ends where a character-by-character reading ends it, and gives
// up wherever that reading would meet a character beyond ASCII or run past the sixteen units.
TEST(ScriptScan, ReadsShortAsciiWordsAsACharacterByCharacterReading)
{
    const struct
    {
        const char16_t *text;
        qsizetype length;
        const char *folded;
    } cases[] = {
        {u"SeLeCt * from dual", 6, "select"},
        {u"a_$#09Zz(x) and more", 8, "a_$#09zz"},
        {u"create_or_replac procedure", -1, nullptr}, // sixteen word characters
        {u"create_or_repla procedure", 15, "create_or_repla"},
        {u"; select 1 from dual", 0, ""},
        {u"set\u00e4 x = 1 from dual", -1, nullptr},      // a letter beyond ASCII inside the word
        {u"set\u00a0echo on, then more", -1, nullptr},    // a space beyond ASCII ends it: left to the full reading
        {u"set\uAC00\u013B\uFF0A = 1 from dual", -1, nullptr}, // units that pack to bytes of no account
        {u"abc\u013B\uFF0A\uAC00 and more text", -1, nullptr},
        {u"@[`{/:@ and more text", 0, ""},               // the neighbours of letters and digits
        {u"az09@[`{/: and more", 4, "az09"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        ASSERT_GE(text.size(), 16) << text.toStdString();
        quint64 low = ~quint64(0);
        quint64 high = ~quint64(0);
        const qsizetype length = ScriptScan::shortAsciiWord(QStringView(text).utf16(), low, high);
        ASSERT_EQ(length, c.length) << text.toStdString();
        if (length < 0)
            continue;
        char folded[17] = {};
        for (int i = 0; i < 16; ++i)
            folded[i] = char((i < 8 ? low : high) >> (8 * (i % 8)));
        EXPECT_STREQ(folded, c.folded) << text.toStdString();
    }
}
