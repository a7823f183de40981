#include "platform/oracle/script/ScriptScan.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// Stop characters among units whose low byte looks like one (U+013B, U+FF0A) or that are beyond
// the signed range (U+AC00), at every offset from the sixteen-unit blocks, with "\r\n", lone "\r"
// and "\n" line ends.
const QString &mixedText()
{
    static const QString text = [] {
        const QString pieces[] = {QStringLiteral("abc"),   QStringLiteral(";"),       QString(QChar(0x013B)),
                                  QStringLiteral("\r\n"),  QStringLiteral("\r"),      QStringLiteral("\n"),
                                  QString(QChar(0xAC00)),  QStringLiteral("'q\"Q-/"), QString(QChar(0xFF0A)),
                                  QStringLiteral("\t xyz"), QStringLiteral("\r\r\n")};
        QString result;
        for (int round = 0; round < 9; ++round)
            for (qsizetype i = 0; i < qsizetype(std::size(pieces)); ++i)
                result += pieces[(i * 7 + round) % std::size(pieces)];
        return result;
    }();
    return text;
}

bool isStop(char16_t c)
{
    return QStringView(u";\n\r'\"-/qQ").contains(QChar(c));
}

} // namespace

TEST(ScriptScan, FindsTheSameStopCharactersAsACharacterByCharacterScan)
{
    const QString &text = mixedText();
    const char16_t *chars = QStringView(text).utf16();
    const qsizetype size = text.size();
    const auto expectedFrom = [&](qsizetype from) {
        while (from < size && !isStop(chars[from]))
            ++from;
        return from;
    };
    // A cursor reuses the block it last tested: walked forwards one unit at a time, then back.
    ScriptScan::StopCursor walking(chars, size);
    for (qsizetype from = 0; from <= size; ++from) {
        ASSERT_EQ(ScriptScan::StopCursor(chars, size).next(from), expectedFrom(from)) << "from " << from;
        ASSERT_EQ(walking.next(from), expectedFrom(from)) << "walking forwards from " << from;
    }
    for (qsizetype from = size; from >= 0; --from)
        ASSERT_EQ(walking.next(from), expectedFrom(from)) << "walking back from " << from;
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
