#include "platform/oracle/script/ScriptSplitter.h"

#include "platform/oracle/script/ScriptScan.h"
#include "platform/oracle/sql/SqlLexer.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <string_view>

using namespace SqlLexer;

namespace {

using StatementKind = ScriptStatementKind;

char16_t foldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

// When the line from `pos` holds only "/" (and blanks): the position after that line's text;
// otherwise -1. `pos` must be at the line's first non-blank character.
qsizetype slashLineEnd(QStringView text, qsizetype pos)
{
    if (text[pos] != u'/')
        return -1;
    qsizetype i = pos + 1;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i >= text.size() || isLineBreak(text[i]) ? i : -1;
}

// A long script's statements fill tens of megabytes in one go: in huge pages that takes a small
// fraction of the page faults. Only whole huge pages inside the block are advised.
void adviseHugePages(const void *data, qsizetype bytes)
{
    constexpr quintptr hugePage = 2 * 1024 * 1024;
    const quintptr from = (quintptr(data) + hugePage - 1) & ~(hugePage - 1);
    const quintptr to = (quintptr(data) + quintptr(bytes)) & ~(hugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

// Tells a statement's kind from its leading words.
class StatementHead
{
public:
    explicit StatementHead(QStringView text)
        : m_text(text)
    {
    }

    // The kind of the statement from `pos`; `firstWord` gets the first word's start.
    StatementKind classify(qsizetype pos, qsizetype &firstWord) const
    {
        pos = firstWord = skipSpaceAndComments(m_text, pos);
        if (pos == m_text.size() || m_text[pos] == u';' || slashLineEnd(m_text, pos) >= 0)
            return StatementKind::Comment;
        // "@file", and "#" that ends a DOCUMENT block.
        if (m_text[pos] == u'@' || m_text[pos] == u'#')
            return StatementKind::LineCommand;
        qsizetype end = skipWord(m_text, pos);
        if (wordIsAnyOf(pos, end, "begin", "declare"))
            return StatementKind::PlSql;
        if (isLineCommand(pos, end))
            return StatementKind::LineCommand;
        if (!wordIs(pos, end, "create"))
            return StatementKind::Sql;
        for (;;) {
            pos = skipSpaceAndComments(m_text, end);
            end = skipWord(m_text, pos);
            if (pos == end)
                return StatementKind::Sql;
            if (wordIsAnyOf(pos, end, "procedure", "function", "package", "trigger", "type", "library", "java"))
                return StatementKind::PlSql;
            if (!wordIsAnyOf(pos, end, "or", "replace", "editionable", "noneditionable"))
                return StatementKind::Sql;
        }
    }

private:
    struct Command
    {
        std::string_view word;
        qsizetype shortest; // the shortest abbreviation the client takes
    };

    // Orders commands, and a command and a letter, by their first letter.
    struct FirstLetterOrder
    {
        bool operator()(const Command &command, char letter) const { return command.word[0] < letter; }
        bool operator()(char letter, const Command &command) const { return letter < command.word[0]; }
    };

    // `word` in lower case, letters folded as ASCII, which is all the words here are made of.
    bool wordIs(qsizetype pos, qsizetype end, std::string_view word) const
    {
        return end - pos == qsizetype(word.size()) && startsWithWord(pos, word);
    }

    template <size_t... Sizes>
    bool wordIsAnyOf(qsizetype pos, qsizetype end, const char (&...words)[Sizes]) const
    {
        return (wordIs(pos, end, std::string_view(words, Sizes - 1)) || ...);
    }

    // Whether the text at `pos` begins with `word` (lower case), letters folded as ASCII.
    bool startsWithWord(qsizetype pos, std::string_view word) const
    {
        const char16_t *chars = m_text.utf16() + pos;
        for (size_t i = 0; i < word.size(); ++i)
            if (foldAscii(chars[i]) != char16_t(word[i]))
                return false;
        return true;
    }

    // Whether the word from `pos` to `end` names a client line command. SET TRANSACTION, SET ROLE
    // and SET CONSTRAINTS are SQL.
    bool isLineCommand(qsizetype pos, qsizetype end) const
    {
        if (!namesLineCommand(pos, end))
            return false;
        if (!wordIs(pos, end, "set"))
            return true;
        const qsizetype next = skipSpaceAndComments(m_text, end);
        return !wordIsAnyOf(next, skipWord(m_text, next), "transaction", "role", "constraint", "constraints");
    }

    // Whether the word from `pos` to `end` is a client command's name, in full or abbreviated as far
    // as the client allows.
    bool namesLineCommand(qsizetype pos, qsizetype end) const
    {
        // In alphabetical order: a word is looked up among the commands with its first letter.
        static constexpr std::array<Command, 33> commands = {{
            {"accept", 3},   {"break", 3},   {"btitle", 3},  {"clear", 2},    {"column", 3},   {"compute", 4},
            {"connect", 3},  {"define", 3},  {"describe", 4}, {"disconnect", 4}, {"document", 3}, {"edit", 2},
            {"execute", 4},  {"exit", 4},    {"get", 3},     {"host", 2},     {"pause", 3},    {"print", 3},
            {"prompt", 3},   {"query", 5},   {"quit", 4},    {"remark", 3},   {"run", 1},      {"set", 3},
            {"show", 3},     {"spool", 3},   {"start", 3},   {"timing", 4},   {"ttitle", 3},   {"undefine", 5},
            {"variable", 3}, {"view", 4},    {"whenever", 8},
        }};
        const qsizetype length = end - pos;
        const auto abbreviates = [&](const Command &command, const auto &equals) {
            return length >= command.shortest && length <= qsizetype(command.word.size())
                && equals(command.word.substr(0, size_t(length)));
        };
        const char16_t *chars = m_text.utf16();
        if (!std::all_of(chars + pos, chars + end, [](char16_t c) { return c < 0x80; })) {
            // Letters beyond ASCII fold by Unicode's rules, as the client compares.
            const QStringView word = m_text.sliced(pos, length);
            return std::any_of(commands.begin(), commands.end(), [&](const Command &command) {
                return abbreviates(command, [&](std::string_view prefix) {
                    return word.compare(QLatin1StringView(prefix), Qt::CaseInsensitive) == 0;
                });
            });
        }
        if (length == 0)
            return false;
        const auto [from, to] = std::equal_range(commands.begin(), commands.end(), char(foldAscii(chars[pos])),
                                                 FirstLetterOrder());
        return std::any_of(from, to, [&](const Command &command) {
            return abbreviates(command, [&](std::string_view prefix) { return startsWithWord(pos, prefix); });
        });
    }

    QStringView m_text;
};

// Finds where literals, quoted names and comments end (the rules of SqlLexer::skipLiteralOrComment)
// through the cursor's stops, of which every closing mark is one.
class LiteralSkipper
{
public:
    LiteralSkipper(QStringView text, ScriptScan::TextCursor &cursor)
        : m_text(text)
        , m_chars(text.utf16())
        , m_size(text.size())
        , m_cursor(cursor)
    {
    }

    // The first line break at or after `pos`, or the end of the text.
    qsizetype lineEnd(qsizetype pos) { return m_cursor.nextLineEnd(pos); }

    // When a string literal, q-quoted literal, quoted name or comment begins at the stop at `pos`
    // (for a q-quoted literal, its quote), the position just past its end (the end of the text when
    // it is never closed); otherwise `pos + 1`.
    qsizetype skipLiteralOrComment(qsizetype pos)
    {
        switch (m_chars[pos]) {
        case u'\'':
            if (pos > 0 && startsQQuote(m_text, pos - 1)) {
                // q'X...X': the "'" after the closing X lies at least three units after this quote.
                if (pos + 1 >= m_size)
                    return m_size;
                return pastPair(pos + 3, closingQuoteDelimiter(m_chars[pos + 1]).unicode(), u'\'');
            }
            // '' stands for one quote; a literal runs on until a lone quote.
            for (qsizetype i = pos + 1; (i = m_cursor.nextStop(i)) < m_size; ++i) {
                if (m_chars[i] != u'\'')
                    continue;
                if (i + 1 < m_size && m_chars[i + 1] == u'\'')
                    ++i;
                else
                    return i + 1;
            }
            return m_size;
        case u'"':
            return pastMark(pos + 1, u'"');
        case u'-':
            // A stop at "-" is the start of "--".
            return lineEnd(pos + 2);
        case u'/':
            // The "/" of "*/" lies at least three units after the "/*".
            return pos + 1 < m_size && m_chars[pos + 1] == u'*' ? pastPair(pos + 3, u'*', u'/') : pos + 1;
        default:
            return pos + 1;
        }
    }

private:
    // The position after the first `mark` (a stop character) at or after `from`, or the end of the text.
    qsizetype pastMark(qsizetype from, char16_t mark)
    {
        for (qsizetype i = from; (i = m_cursor.nextStop(i)) < m_size; ++i)
            if (m_chars[i] == mark)
                return i + 1;
        return m_size;
    }

    // The position after the first `first` `second` pair whose `second` (a stop character) lies at or
    // after `from`, or the end of the text.
    qsizetype pastPair(qsizetype from, char16_t first, char16_t second)
    {
        for (qsizetype i = from; (i = m_cursor.nextStop(i)) < m_size; ++i)
            if (m_chars[i] == second && m_chars[i - 1] == first)
                return i + 1;
        return m_size;
    }

    QStringView m_text;
    const char16_t *m_chars;
    qsizetype m_size;
    ScriptScan::TextCursor &m_cursor;
};

class Splitter
{
public:
    explicit Splitter(QStringView script)
        : m_text(script)
        , m_head(script)
        , m_cursor(script.utf16(), script.size())
        , m_lexer(script, m_cursor)
    {
        // Statements average well over 64 characters; reserving ahead spares the list from growing
        // step by step, and reserved pages that are never written cost no memory.
        m_statements.reserve(script.size() / 64);
        adviseHugePages(m_statements.constData(), m_statements.capacity() * qsizetype(sizeof(ScriptStatement)));
    }

    QList<ScriptStatement> run()
    {
        qsizetype pos = 0;
        while ((pos = skipSpace(pos)) < m_text.size()) {
            if (m_text[pos] == u';') {
                ++pos;
                continue;
            }
            if (const qsizetype afterSlash = slashLineEnd(m_text, pos); afterSlash >= 0) {
                pos = afterSlash;
                continue;
            }
            pos = scanStatement(pos);
        }
        return std::move(m_statements);
    }

private:
    qsizetype skipSpace(qsizetype pos) const
    {
        while (pos < m_text.size() && m_text[pos].isSpace())
            ++pos;
        return pos;
    }

    // The end of a line command's text from `pos`: its line's end, carried over to the next line
    // while a line ends in a blank and "-".
    qsizetype lineCommandEnd(qsizetype pos)
    {
        const qsizetype n = m_text.size();
        for (;;) {
            const qsizetype eol = m_lexer.lineEnd(pos);
            qsizetype last = eol;
            while (last > pos && isBlank(m_text[last - 1]))
                --last;
            const bool continues = eol < n && last - pos >= 2 && m_text[last - 1] == u'-' && isBlank(m_text[last - 2]);
            if (!continues)
                return eol;
            pos = eol + (m_text[eol] == u'\r' && eol + 1 < n && m_text[eol + 1] == u'\n' ? 2 : 1);
        }
    }

    // When only blanks lie between the "/" at `slash` and a line break after `start`: that line break;
    // otherwise -1.
    qsizetype slashLineBreak(qsizetype start, qsizetype slash) const
    {
        qsizetype i = slash - 1;
        while (i > start && isBlank(m_text[i]))
            --i;
        return i > start && isLineBreak(m_text[i]) ? i : -1;
    }

    // Scans one statement from `start`; returns where the next one may begin.
    qsizetype scanStatement(qsizetype start)
    {
        qsizetype firstWord = start;
        const StatementKind kind = m_head.classify(start, firstWord);
        // Taken before the scan moves on, so that it is counted on rather than back.
        const int startLine = int(m_cursor.lineAt(start));
        const qsizetype n = m_text.size();

        if (kind == StatementKind::LineCommand) {
            const qsizetype eol = lineCommandEnd(firstWord);
            add(start, startLine, eol, kind);
            return eol;
        }

        // Only blanks and comments lie before the first word.
        qsizetype i = firstWord;
        // Most characters neither end a statement nor open a literal or comment.
        while ((i = m_cursor.nextStop(i)) < n) {
            const QChar c = m_text[i];
            if (c == u';') {
                if (kind != StatementKind::PlSql) {
                    add(start, startLine, i, kind);
                    return i + 1;
                }
                ++i;
                continue;
            }
            if (c == u'/' && (i + 1 >= n || m_text[i + 1] != u'*')) {
                if (const qsizetype lineBreak = slashLineBreak(start, i); lineBreak >= 0) {
                    if (const qsizetype after = slashLineEnd(m_text, i); after >= 0) {
                        add(start, startLine, lineBreak, kind);
                        return after;
                    }
                }
                ++i;
                continue;
            }
            i = m_lexer.skipLiteralOrComment(i);
        }
        add(start, startLine, n, kind);
        return n;
    }

    void add(qsizetype start, int startLine, qsizetype end, StatementKind kind)
    {
        while (end > start && m_text[end - 1].isSpace())
            --end;
        if (end == start)
            return;
        m_statements.append(ScriptStatement{start, end, startLine, int(m_cursor.lineAt(end - 1)), kind});
    }

    QStringView m_text;
    StatementHead m_head;
    ScriptScan::TextCursor m_cursor;
    LiteralSkipper m_lexer;
    QList<ScriptStatement> m_statements;
};

} // namespace

QList<ScriptStatement> ScriptSplitter::split(const QString &script)
{
    return Splitter(script).run();
}
