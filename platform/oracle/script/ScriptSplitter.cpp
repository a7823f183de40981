#include "platform/oracle/script/ScriptSplitter.h"

#include "platform/oracle/script/ScriptScan.h"
#include "platform/oracle/sql/SqlLexer.h"

#include <algorithm>
#include <array>

using namespace SqlLexer;

namespace {

using StatementKind = ScriptStatementKind;

// Line numbers of ascending positions, counted on as the positions grow.
class LineCounter
{
public:
    explicit LineCounter(QStringView text)
        : m_text(text)
    {
    }

    int lineAt(qsizetype pos)
    {
        if (pos > m_pos) {
            m_line += int(ScriptScan::countLineBreaks(m_text.utf16(), m_pos, pos, m_text.size()));
            m_pos = pos;
        }
        return m_line;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
    int m_line = 0;
};

class Splitter
{
public:
    explicit Splitter(const QString &script)
        : m_script(script)
        , m_text(script)
        , m_lines(script)
    {
        // Statements average well over 64 characters; reserving ahead spares the list from growing
        // step by step, and reserved pages that are never written cost no memory.
        m_statements.reserve(script.size() / 64);
    }

    QList<ScriptStatement> run()
    {
        qsizetype pos = 0;
        while ((pos = skipSpace(pos)) < m_text.size()) {
            if (m_text[pos] == u';') {
                ++pos;
                continue;
            }
            if (const qsizetype afterSlash = slashLineEnd(pos); afterSlash >= 0) {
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

    // When the line from `pos` holds only "/" (and blanks): the position after that line's text;
    // otherwise -1. `pos` must be at the line's first non-blank character.
    qsizetype slashLineEnd(qsizetype pos) const
    {
        if (m_text[pos] != u'/')
            return -1;
        qsizetype i = pos + 1;
        while (i < m_text.size() && isBlank(m_text[i]))
            ++i;
        return i >= m_text.size() || isLineBreak(m_text[i]) ? i : -1;
    }

    // `word` in lower case. The length decides most words; letters fold as ASCII, which is all
    // the words here are made of.
    bool wordIs(qsizetype pos, qsizetype end, QLatin1StringView word) const
    {
        if (end - pos != word.size())
            return false;
        const char16_t *chars = m_text.utf16() + pos;
        for (qsizetype i = 0; i < word.size(); ++i) {
            const char16_t c = chars[i];
            if ((c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c) != word[i].unicode())
                return false;
        }
        return true;
    }

    // Reads the statement's leading words to tell how it ends; `firstWord` gets the first word's start.
    StatementKind classify(qsizetype pos, qsizetype &firstWord) const
    {
        pos = firstWord = skipSpaceAndComments(m_text, pos);
        if (pos == m_text.size() || m_text[pos] == u';' || slashLineEnd(pos) >= 0)
            return StatementKind::Comment;
        // "@file", and "#" that ends a DOCUMENT block.
        if (m_text[pos] == u'@' || m_text[pos] == u'#')
            return StatementKind::LineCommand;
        qsizetype end = skipWord(m_text, pos);
        for (const char *word : {"begin", "declare"})
            if (wordIs(pos, end, QLatin1StringView(word)))
                return StatementKind::PlSql;
        if (isLineCommand(pos, end))
            return StatementKind::LineCommand;
        if (!wordIs(pos, end, QLatin1StringView("create")))
            return StatementKind::Sql;

        static constexpr std::array<const char *, 4> modifiers = {"or", "replace", "editionable", "noneditionable"};
        static constexpr std::array<const char *, 7> units = {
            "procedure", "function", "package", "trigger", "type", "library", "java"};
        for (;;) {
            pos = skipSpaceAndComments(m_text, end);
            end = skipWord(m_text, pos);
            if (pos == end)
                return StatementKind::Sql;
            auto is = [&](const char *word) { return wordIs(pos, end, QLatin1StringView(word)); };
            if (std::any_of(units.begin(), units.end(), is))
                return StatementKind::PlSql;
            if (std::none_of(modifiers.begin(), modifiers.end(), is))
                return StatementKind::Sql;
        }
    }

    // Whether the word from `pos` to `end` names a client line command, in full or abbreviated as far
    // as the client allows. SET TRANSACTION, SET ROLE and SET CONSTRAINTS are SQL.
    bool isLineCommand(qsizetype pos, qsizetype end) const
    {
        struct Command
        {
            const char *word;
            qsizetype shortest;
        };
        static constexpr std::array<Command, 33> commands = {{
            {"accept", 3},   {"break", 3},   {"btitle", 3},  {"clear", 2},    {"column", 3},   {"compute", 4},
            {"connect", 3},  {"define", 3},  {"describe", 4}, {"disconnect", 4}, {"edit", 2},  {"execute", 4},
            {"exit", 4},     {"get", 3},     {"host", 2},    {"pause", 3},    {"print", 3},    {"prompt", 3},
            {"quit", 4},     {"remark", 3},  {"run", 1},     {"set", 3},      {"show", 3},     {"spool", 3},
            {"start", 3},    {"timing", 4},  {"ttitle", 3},  {"undefine", 5}, {"variable", 3}, {"whenever", 8},
            {"query", 5},    {"view", 4},    {"document", 3},
        }};
        const qsizetype length = end - pos;
        const QStringView word = m_text.sliced(pos, length);
        const auto abbreviates = [&](const Command &command) {
            const QLatin1StringView full(command.word);
            return length >= command.shortest && length <= full.size()
                && word.compare(full.first(length), Qt::CaseInsensitive) == 0;
        };
        if (std::none_of(commands.begin(), commands.end(), abbreviates))
            return false;
        if (!wordIs(pos, end, QLatin1StringView("set")))
            return true;
        const qsizetype next = skipSpaceAndComments(m_text, end);
        const qsizetype nextEnd = skipWord(m_text, next);
        for (const char *sqlWord : {"transaction", "role", "constraint", "constraints"})
            if (wordIs(next, nextEnd, QLatin1StringView(sqlWord)))
                return false;
        return true;
    }

    // The end of a line command's text from `pos`: its line's end, carried over to the next line
    // while a line ends in a blank and "-".
    qsizetype lineCommandEnd(qsizetype pos) const
    {
        const qsizetype n = m_text.size();
        for (;;) {
            qsizetype eol = pos;
            while (eol < n && !isLineBreak(m_text[eol]))
                ++eol;
            qsizetype last = eol;
            while (last > pos && isBlank(m_text[last - 1]))
                --last;
            const bool continues = eol < n && last - pos >= 2 && m_text[last - 1] == u'-' && isBlank(m_text[last - 2]);
            if (!continues)
                return eol;
            pos = eol + (m_text[eol] == u'\r' && eol + 1 < n && m_text[eol + 1] == u'\n' ? 2 : 1);
        }
    }

    // Scans one statement from `start`; returns where the next one may begin.
    qsizetype scanStatement(qsizetype start)
    {
        qsizetype firstWord = start;
        const StatementKind kind = classify(start, firstWord);
        const qsizetype n = m_text.size();

        if (kind == StatementKind::LineCommand) {
            const qsizetype eol = lineCommandEnd(firstWord);
            add(start, eol, kind);
            return eol;
        }

        const char16_t *chars = m_text.utf16();
        qsizetype i = start;
        while (i < n) {
            // Most characters neither end a statement nor open a literal or comment.
            i = ScriptScan::findStopCharacter(chars, i, n);
            if (i == n)
                break;
            const QChar c = m_text[i];
            if (c == u';' && kind != StatementKind::PlSql) {
                add(start, i, kind);
                return i + 1;
            }
            if (isLineBreak(c)) {
                qsizetype lineStart = i + 1;
                while (lineStart < n && (isBlank(m_text[lineStart]) || isLineBreak(m_text[lineStart])))
                    ++lineStart;
                // Everything skipped was blank, so a "/" here is its line's first character.
                if (const qsizetype after = lineStart < n ? slashLineEnd(lineStart) : -1; after >= 0) {
                    add(start, i, kind);
                    return after;
                }
                i = lineStart;
                continue;
            }
            const qsizetype after = skipLiteralOrComment(m_text, i);
            i = after > i ? after : i + 1;
        }
        add(start, n, kind);
        return n;
    }

    void add(qsizetype start, qsizetype end, StatementKind kind)
    {
        while (end > start && m_text[end - 1].isSpace())
            --end;
        if (end == start)
            return;
        ScriptStatement statement;
        statement.script = m_script;
        statement.startOffset = start;
        statement.endOffset = end;
        statement.startLine = m_lines.lineAt(start);
        statement.endLine = m_lines.lineAt(end - 1);
        statement.kind = kind;
        m_statements.append(std::move(statement));
    }

    const QString &m_script;
    QStringView m_text;
    LineCounter m_lines;
    QList<ScriptStatement> m_statements;
};

} // namespace

QList<ScriptStatement> ScriptSplitter::split(const QString &script)
{
    return Splitter(script).run();
}
