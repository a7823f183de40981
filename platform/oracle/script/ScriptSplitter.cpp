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

// When the line from `pos` holds only "/" (and blanks): the position after that line's text;
// otherwise -1. `pos` must be at the line's first non-blank character.
inline qsizetype slashLineEnd(QStringView text, qsizetype pos)
{
    if (text[pos] != u'/')
        return -1;
    qsizetype i = pos + 1;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i >= text.size() || isLineBreak(text[i]) ? i : -1;
}

// Whether only blanks lie between the "/" at `slash` and a line break after `start`.
inline bool slashBeginsLine(QStringView text, qsizetype start, qsizetype slash)
{
    qsizetype i = slash - 1;
    while (i > start && isBlank(text[i]))
        --i;
    return i > start && isLineBreak(text[i]);
}

constexpr quintptr hugePage = 2 * 1024 * 1024;

// A long script's statements fill tens of megabytes in one go: in huge pages that takes a small
// fraction of the page faults. Only whole huge pages inside the block are advised.
void adviseHugePages(const void *data, qsizetype bytes)
{
    const quintptr from = (quintptr(data) + hugePage - 1) & ~(hugePage - 1);
    const quintptr to = (quintptr(data) + quintptr(bytes)) & ~(hugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

// A block for `capacity` statements. A list of a huge page or more starts at a huge page's
// boundary: the part of a block before its first boundary takes small pages, each a page fault of
// its own, hundreds of them. The part skipped is never written, so it costs no memory.
QArrayDataPointer<ScriptStatement> allocateStatements(qsizetype capacity)
{
    constexpr qsizetype statementsPerHugePage = qsizetype(hugePage / sizeof(ScriptStatement));
    if (capacity < statementsPerHugePage)
        return QArrayDataPointer<ScriptStatement>(QTypedArrayData<ScriptStatement>::allocate(capacity));
    const auto [header, data] = QTypedArrayData<ScriptStatement>::allocate(capacity + statementsPerHugePage + 1);
    // A whole number of statements is skipped, as the list counts the space before its first in
    // statements: the first begins within a statement's size after the boundary.
    const quintptr boundary = (quintptr(data) + hugePage - 1) & ~(hugePage - 1);
    ScriptStatement *start = data + (boundary - quintptr(data) + sizeof(ScriptStatement) - 1) / sizeof(ScriptStatement);
    adviseHugePages(start, capacity * qsizetype(sizeof(ScriptStatement)));
    return QArrayDataPointer<ScriptStatement>(header, start);
}

// The statements found so far, written straight into the list's reserved block: a long script's
// list is appended to hundreds of thousands of times, and the list's own append is a call each.
class StatementList
{
public:
    explicit StatementList(qsizetype capacity)
        : m_data(allocateStatements(std::max<qsizetype>(capacity, 16)))
        , m_end(m_data.data())
        , m_limit(m_end + m_data.freeSpaceAtEnd())
    {
    }

    void append(const ScriptStatement &statement)
    {
        if (m_end == m_limit) [[unlikely]]
            grow();
        *m_end++ = statement;
    }

    QList<ScriptStatement> take()
    {
        m_data.size = m_end - m_data.data();
        return QList<ScriptStatement>(std::exchange(m_data, {}));
    }

private:
    Q_NEVER_INLINE void grow()
    {
        m_data.size = m_end - m_data.data();
        m_data.reallocateAndGrow(QArrayData::GrowsAtEnd, m_data.size);
        m_end = m_data.data() + m_data.size;
        m_limit = m_end + m_data.freeSpaceAtEnd();
    }

    QArrayDataPointer<ScriptStatement> m_data;
    ScriptStatement *m_end = nullptr;
    ScriptStatement *m_limit = nullptr;
};

// Finds where literals, quoted names and comments end (the rules of SqlLexer::skipLiteralOrComment):
// a line comment through the cursor's line ends, the others by a search for their closing mark.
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
            for (qsizetype i = pos + 1; (i = find(i, u'\'')) < m_size; i += 2) {
                if (i + 1 >= m_size || m_chars[i + 1] != u'\'')
                    return i + 1;
            }
            return m_size;
        case u'"':
            return pastMark(pos + 1, u'"');
        case u'-':
            return pos + 1 < m_size && m_chars[pos + 1] == u'-' ? lineEnd(pos + 2) : pos + 1;
        case u'/':
            // The "/" of "*/" lies at least three units after the "/*".
            return pos + 1 < m_size && m_chars[pos + 1] == u'*' ? pastPair(pos + 3, u'*', u'/') : pos + 1;
        default:
            return pos + 1;
        }
    }

private:
    qsizetype find(qsizetype from, char16_t c) const { return ScriptScan::find(m_chars, from, m_size, c); }

    // The position after the first `mark` at or after `from`, or the end of the text.
    qsizetype pastMark(qsizetype from, char16_t mark) const
    {
        const qsizetype i = find(from, mark);
        return i < m_size ? i + 1 : m_size;
    }

    // The position after the first `first` `second` pair whose `second` lies at or after `from`, or
    // the end of the text.
    qsizetype pastPair(qsizetype from, char16_t first, char16_t second) const
    {
        for (qsizetype i = from; (i = find(i, second)) < m_size; ++i)
            if (m_chars[i - 1] == first)
                return i + 1;
        return m_size;
    }

    QStringView m_text;
    const char16_t *m_chars;
    qsizetype m_size;
    ScriptScan::TextCursor &m_cursor;
};

// Up to sixteen characters of a word, folded to lower-case ASCII, eight to an integer: a word is
// compared with a keyword in two integer comparisons.
struct FoldedChars
{
    quint64 low = 0;
    quint64 high = 0;

    constexpr void set(qsizetype i, quint8 c) { (i < 8 ? low : high) |= quint64(c) << (8 * (i % 8)); }
};

// Per ASCII character: the character folded to lower case when it may be part of a word
// (SqlLexer::isIdentifierChar), else 0.
constexpr std::array<quint8, 128> asciiWordCharacters = [] {
    std::array<quint8, 128> table{};
    for (int c = 0; c < 128; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#')
            table[size_t(c)] = quint8(c);
        else if (c >= 'A' && c <= 'Z')
            table[size_t(c)] = quint8(c + ('a' - 'A'));
    }
    return table;
}();

// The word (identifier characters) that begins at a position of a script; empty when none does.
// Read once, it is compared with keywords without looking at its characters again.
class ScriptWord
{
public:
    // Inline: read once or more for every statement, and a call costs as much as the reading.
    [[gnu::always_inline]] ScriptWord(QStringView text, qsizetype pos)
        : m_start(pos)
        , m_end(pos)
    {
        const char16_t *chars = text.utf16();
        if (pos + 16 <= text.size()) {
            if (const qsizetype length = ScriptScan::shortAsciiWord(chars + pos, m_chars.low, m_chars.high); length >= 0) {
                m_end = pos + length;
                return;
            }
        }
        for (; m_end < text.size(); ++m_end) {
            const char16_t c = chars[m_end];
            if (c < 0x80) {
                const quint8 folded = asciiWordCharacters[c];
                if (folded == 0)
                    break;
                if (m_end - pos < 16)
                    m_chars.set(m_end - pos, folded);
            } else if (isIdentifierChar(QChar(c))) {
                m_ascii = false;
            } else {
                break;
            }
        }
    }

    qsizetype start() const { return m_start; }
    qsizetype end() const { return m_end; }
    qsizetype length() const { return m_end - m_start; }
    bool isAscii() const { return m_ascii; }
    // Its first sixteen characters, folded for an ASCII word.
    const FoldedChars &chars() const { return m_chars; }

private:
    qsizetype m_start;
    qsizetype m_end;
    FoldedChars m_chars;
    bool m_ascii = true;
};

// What a statement's first word tells of its kind.
enum class FirstWord : quint8 {
    Other,
    BlockStart, // BEGIN, DECLARE
    Create,     // CREATE: a stored unit's name may follow
    Command,    // a client command's name, in full or abbreviated as far as the client allows
    Set,        // SET: a client command unless SQL follows
};

// A client command: its name and the shortest abbreviation the client takes.
struct Command
{
    std::string_view name;
    qsizetype shortest;
};

// In alphabetical order.
constexpr std::array<Command, 33> commands = {{
    {"accept", 3},   {"break", 3},   {"btitle", 3},  {"clear", 2},    {"column", 3},   {"compute", 4},
    {"connect", 3},  {"define", 3},  {"describe", 4}, {"disconnect", 4}, {"document", 3}, {"edit", 2},
    {"execute", 4},  {"exit", 4},    {"get", 3},     {"host", 2},     {"pause", 3},    {"print", 3},
    {"prompt", 3},   {"query", 5},   {"quit", 4},    {"remark", 3},   {"run", 1},      {"set", 3},
    {"show", 3},     {"spool", 3},   {"start", 3},   {"timing", 4},   {"ttitle", 3},   {"undefine", 5},
    {"variable", 3}, {"view", 4},    {"whenever", 8},
}};

// A word with what it means, as a table holds it: folded, with its length.
template <typename Meaning>
struct Spelling
{
    FoldedChars chars;
    qsizetype length = 0;
    Meaning meaning{};
};

// Writes `word` (lower-case ASCII, at most sixteen letters) into `spellings` from `count` on, spelled
// from `shortest` letters up to in full.
template <typename Meaning, size_t Size>
constexpr void spell(std::array<Spelling<Meaning>, Size> &spellings, size_t &count, std::string_view word, Meaning meaning,
                     size_t shortest)
{
    if (word.size() > 16)
        throw "a word of a table has at most 16 letters";
    for (size_t length = shortest; length <= word.size(); ++length) {
        FoldedChars chars;
        for (size_t i = 0; i < length; ++i)
            chars.set(qsizetype(i), quint8(word[i]));
        spellings.at(count++) = {chars, qsizetype(length), meaning};
    }
}

// Words of ASCII letters with what each means, every spelling in a slot of its own: a word costs one
// read and one comparison, whatever it is, and no chain of comparisons whose length depends on it.
template <typename Meaning, int SlotBits>
class WordTable
{
public:
    // Multipliers of the hash are tried until no two spellings share a slot.
    template <size_t Count>
    consteval explicit WordTable(const std::array<Spelling<Meaning>, Count> &spellings)
    {
        while (!fill(spellings))
            m_multiplier += 0x2545F4914F6CDD1EULL; // even: the multiplier stays odd
    }

    // `Meaning{}` for any other word. Letters beyond ASCII never equal these: the caller looks such
    // words up by Unicode's rules where it must.
    Meaning find(const ScriptWord &word) const
    {
        const FoldedChars &chars = word.chars();
        const Spelling<Meaning> &entry = m_entries[slot(chars, word.length())];
        const bool same = ((entry.chars.low ^ chars.low) | (entry.chars.high ^ chars.high)
                           | quint64(entry.length ^ word.length()) | quint64(!word.isAscii()))
            == 0;
        return same ? entry.meaning : Meaning{};
    }

private:
    constexpr size_t slot(const FoldedChars &chars, qsizetype length) const
    {
        return size_t(((chars.low ^ (chars.high << 7) ^ quint64(length)) * m_multiplier) >> (64 - SlotBits));
    }

    // Fills the table for the current multiplier; when two spellings collide, empties it again
    // (only the slots taken: a thousand tries must not clear the whole table each) and fails. A
    // free slot has length 0, which no word of letters has.
    template <size_t Count>
    consteval bool fill(const std::array<Spelling<Meaning>, Count> &spellings)
    {
        for (size_t added = 0; added < Count; ++added) {
            const Spelling<Meaning> &spelling = spellings[added];
            Spelling<Meaning> &entry = m_entries[slot(spelling.chars, spelling.length)];
            if (entry.length != 0) {
                for (size_t i = 0; i < added; ++i)
                    m_entries[slot(spellings[i].chars, spellings[i].length)] = {};
                return false;
            }
            entry = spelling;
        }
        return true;
    }

    quint64 m_multiplier = 0x9E3779B97F4A7C15ULL;
    std::array<Spelling<Meaning>, size_t(1) << SlotBits> m_entries{};
};

// The first words that tell a statement's kind: the keywords, and every spelling of the client
// commands. Some ten times as many slots, so that a multiplier without collisions turns up within a
// few hundred tries; a look-up touches one slot, so the size costs no cache.
constexpr WordTable<FirstWord, 10> firstWords([] {
    constexpr size_t commandSpellings = [] {
        size_t count = 0;
        for (const Command &command : commands)
            count += command.name.size() - size_t(command.shortest) + 1;
        return count;
    }();
    std::array<Spelling<FirstWord>, 3 + commandSpellings> spellings{};
    size_t count = 0;
    spell(spellings, count, "begin", FirstWord::BlockStart, 5);
    spell(spellings, count, "declare", FirstWord::BlockStart, 7);
    spell(spellings, count, "create", FirstWord::Create, 6);
    for (const Command &command : commands)
        spell(spellings, count, command.name, command.name == "set" ? FirstWord::Set : FirstWord::Command, size_t(command.shortest));
    return spellings;
}());

// What a word after CREATE tells.
enum class CreateWord : quint8 {
    Other,
    StoredUnit, // a PL/SQL unit follows
    Option,     // OR REPLACE, EDITIONABLE: the kind comes later
};

constexpr WordTable<CreateWord, 6> createWords([] {
    std::array<Spelling<CreateWord>, 11> spellings{};
    size_t count = 0;
    for (const std::string_view unit : {"procedure", "function", "package", "trigger", "type", "library", "java"})
        spell(spellings, count, unit, CreateWord::StoredUnit, unit.size());
    for (const std::string_view option : {"or", "replace", "editionable", "noneditionable"})
        spell(spellings, count, option, CreateWord::Option, option.size());
    return spellings;
}());

// SET TRANSACTION, SET ROLE and SET CONSTRAINTS are SQL.
constexpr WordTable<bool, 4> sqlAfterSet([] {
    std::array<Spelling<bool>, 4> spellings{};
    size_t count = 0;
    for (const std::string_view word : {"transaction", "role", "constraint", "constraints"})
        spell(spellings, count, word, true, word.size());
    return spellings;
}());

// Tells a statement's kind from its leading words.
class StatementHead
{
public:
    StatementHead(QStringView text, LiteralSkipper &lexer)
        : m_text(text)
        , m_lexer(lexer)
    {
    }

    // The kind of the statement from `pos`; `firstWord` gets the first word's start.
    StatementKind classify(qsizetype start, qsizetype &firstWord)
    {
        const qsizetype pos = firstWord = skipSpaceAndComments(start);
        // A "/" on the line of the comments before it ends nothing: what follows is the statement.
        if (pos == m_text.size() || m_text[pos] == u';'
            || (slashLineEnd(m_text, pos) >= 0 && slashBeginsLine(m_text, start, pos)))
            return StatementKind::Comment;
        // "@file", and "#" that ends a DOCUMENT block.
        if (m_text[pos] == u'@' || m_text[pos] == u'#')
            return StatementKind::LineCommand;
        const ScriptWord first(m_text, pos);
        switch (meaningOf(first)) {
        case FirstWord::Other:
            return StatementKind::Sql;
        case FirstWord::BlockStart:
            return StatementKind::PlSql;
        case FirstWord::Command:
            return StatementKind::LineCommand;
        case FirstWord::Set:
            return sqlAfterSet.find(ScriptWord(m_text, skipSpaceAndComments(first.end()))) ? StatementKind::Sql
                                                                                            : StatementKind::LineCommand;
        case FirstWord::Create:
            break;
        }
        for (qsizetype end = first.end();;) {
            const ScriptWord word(m_text, skipSpaceAndComments(end));
            switch (createWords.find(word)) {
            case CreateWord::StoredUnit:
                return StatementKind::PlSql;
            case CreateWord::Option:
                end = word.end();
                break;
            case CreateWord::Other:
                return StatementKind::Sql;
            }
        }
    }

private:
    // The first position at or after `pos` that is neither white space nor inside a comment. Inline
    // for the usual case of a letter there or after one blank.
    [[gnu::always_inline]] qsizetype skipSpaceAndComments(qsizetype pos)
    {
        const auto isAsciiLetter = [](char16_t c) { return char16_t((c | 0x20) - u'a') < 26; };
        const char16_t *chars = m_text.utf16();
        if (pos + 1 < m_text.size()) {
            if (isAsciiLetter(chars[pos]))
                return pos;
            if (chars[pos] == u' ' && isAsciiLetter(chars[pos + 1]))
                return pos + 1;
        }
        return skipSpaceAndCommentsFrom(pos);
    }

    Q_NEVER_INLINE qsizetype skipSpaceAndCommentsFrom(qsizetype pos)
    {
        const qsizetype n = m_text.size();
        while (pos < n) {
            const QChar c = m_text[pos];
            if (c.isSpace())
                ++pos;
            else if (pos + 1 < n && ((c == u'-' && m_text[pos + 1] == u'-') || (c == u'/' && m_text[pos + 1] == u'*')))
                pos = m_lexer.skipLiteralOrComment(pos);
            else
                break;
        }
        return pos;
    }

    FirstWord meaningOf(const ScriptWord &word) const
    {
        if (word.isAscii())
            return firstWords.find(word);
        // Letters beyond ASCII fold by Unicode's rules, as the client compares: such a word may
        // name a command, never a keyword.
        const QStringView text = m_text.sliced(word.start(), word.length());
        const bool command = std::any_of(commands.begin(), commands.end(), [&](const Command &command) {
            return word.length() >= command.shortest && word.length() <= qsizetype(command.name.size())
                && text.compare(QLatin1StringView(command.name.data(), word.length()), Qt::CaseInsensitive) == 0;
        });
        return command ? FirstWord::Command : FirstWord::Other;
    }

    QStringView m_text;
    LiteralSkipper &m_lexer;
};

class Splitter
{
public:
    explicit Splitter(QStringView script)
        : m_text(script)
        , m_cursor(script.utf16(), script.size())
        , m_lexer(script, m_cursor)
        , m_head(script, m_lexer)
        // Statements average well over 64 characters; reserving ahead spares the list from growing
        // step by step, and reserved pages that are never written cost no memory.
        , m_statements(script.size() / 64)
    {
    }

    QList<ScriptStatement> run()
    {
        // The line of `pos`, counted on as the walk passes line breaks: a statement's first line
        // costs no look-up.
        qsizetype line = 0;
        qsizetype pos = 0;
        while ((pos = skipSpace(pos, line)) < m_text.size()) {
            if (m_text[pos] == u';') {
                ++pos;
                continue;
            }
            if (const qsizetype afterSlash = slashLineEnd(m_text, pos); afterSlash >= 0) {
                pos = afterSlash;
                continue;
            }
            pos = scanStatement(pos, line);
        }
        return m_statements.take();
    }

private:
    bool isLineBreakAt(qsizetype pos) const
    {
        return ScriptScan::isLineBreakAt(m_text.utf16(), pos, m_text.size());
    }

    // Skips white space from `pos`, counting the line breaks passed into `line`.
    qsizetype skipSpace(qsizetype pos, qsizetype &line) const
    {
        for (; pos < m_text.size() && m_text[pos].isSpace(); ++pos)
            line += isLineBreakAt(pos);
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

    // Scans one statement from `start`, on line `line`; returns where the next one may begin, with
    // `line` set to that position's line.
    qsizetype scanStatement(qsizetype start, qsizetype &line)
    {
        qsizetype firstWord = start;
        const StatementKind kind = m_head.classify(start, firstWord);
        const qsizetype n = m_text.size();

        if (kind == StatementKind::LineCommand) {
            const qsizetype eol = lineCommandEnd(firstWord);
            add(start, line, eol, kind);
            return eol;
        }

        // Only blanks and comments lie before the first word.
        qsizetype i = firstWord;
        // Most characters neither end a statement nor open a literal or comment.
        while ((i = m_cursor.nextStop(i)) < n) {
            const QChar c = m_text[i];
            if (c == u';') {
                if (kind != StatementKind::PlSql) {
                    add(start, line, i, kind);
                    return i + 1;
                }
                ++i;
                continue;
            }
            if (c == u'/' && (i + 1 >= n || m_text[i + 1] != u'*')) {
                if (slashBeginsLine(m_text, start, i)) {
                    if (const qsizetype after = slashLineEnd(m_text, i); after >= 0) {
                        add(start, line, i, kind);
                        return after;
                    }
                }
                ++i;
                continue;
            }
            i = m_lexer.skipLiteralOrComment(i);
        }
        add(start, line, n, kind);
        return n;
    }

    // Adds the statement from `start`, on line `line`, that runs up to `terminator` (";", the "/"
    // of its line, its line's end or the end of the text) less the white space before it; sets `line`
    // to the terminator's line. Its last line is counted back from there over that white space.
    // Inline, as it runs for every statement.
    [[gnu::always_inline]] void add(qsizetype start, qsizetype &line, qsizetype terminator, StatementKind kind)
    {
        const int startLine = int(line);
        qsizetype end = terminator;
        int breaks = 0;
        while (end > start && m_text[end - 1].isSpace()) {
            --end;
            breaks += isLineBreakAt(end);
        }
        const bool atEnd = terminator == m_text.size();
        if (!atEnd)
            line = m_cursor.lineAt(terminator);
        if (end == start)
            return;
        const int endLine = atEnd ? int(m_cursor.lineAt(end - 1)) : int(line) - breaks;
        m_statements.append(ScriptStatement{start, kind, end, startLine, endLine});
    }

    QStringView m_text;
    ScriptScan::TextCursor m_cursor;
    LiteralSkipper m_lexer;
    StatementHead m_head;
    StatementList m_statements;
};

} // namespace

QList<ScriptStatement> ScriptSplitter::split(const QString &script)
{
    return Splitter(script).run();
}
