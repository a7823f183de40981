#pragma once

#include "platform/editor/plsql/PlsqlLexerDefinition.h"

#include <QString>
#include <functional>
#include <vector>

// One block of the analysed text. Ranges are numbered in the order of their start.
struct TextRange
{
    int index = 0;
    const BlockRule *rule = nullptr; // the rule that started it
    int firstToken = 0;
    int lastToken = -1; // -1 while the block is not closed
    int startOffset = 0; // character offset of the first token
    int parent = -1;     // the enclosing range, -1 at top level
    int level = 0;       // 0 at top level
    int closedAt = -1;   // the token whose analysis closed it; -1 while open

    bool isOpen() const { return lastToken < 0; }
};

// A node of the structure tree: a routine or package body with its declarations, or a group
// ("Variables", "Constants", "Types") of declarations.
struct StructureNode
{
    QString text;
    int range = -1; // -1 for a group
    std::vector<StructureNode> children;
};

// The PL/SQL analysis of one text without any widget: tokens and block ranges by the rules of a
// shared lexer definition, kept current through edits. An edit re-analyses from a little before it
// and stops as soon as the analysis meets its earlier result again, so typing in a large unit costs
// about as much as the lines around the caret. Every lookup answers for the current text and
// definition (it completes the analysis first). GUI thread only, like the definition it reads.
class PlsqlAnalysis
{
public:
    explicit PlsqlAnalysis(const PlsqlLexerDefinition &definition);

    const PlsqlLexerDefinition &definition() const { return m_definition; }
    const QString &text() const { return m_text; }
    // Changes with every edit; no two texts of any analysis share one, so results derived from an
    // analysis can be kept under it (with the definition's revision).
    quint64 textRevision() const { return m_textRevision; }
    void setText(const QString &text);
    // Characters [offset, offset + removed) become `inserted`.
    void replace(int offset, int removed, QStringView inserted);

    // Bulk edits: while suspended, edits only collect; the analysis runs once when needed again.
    void suspend();
    void resume();
    bool isSuspended() const { return m_suspended > 0; }

    // Completes the analysis now for the current text and definition.
    void complete();
    // Whether the next lookup has work to do first.
    bool isComplete() const;

    const std::vector<PlsqlToken> &tokens();
    const std::vector<TextRange> &ranges(); // in start order
    QStringView tokenText(int token);
    int rangeEndOffset(int range); // offset after its last token; the text's end while open

    // The token that contains the offset or, in a gap, the one before it; -1 before the first.
    int tokenAtOrBefore(int offset);
    // The innermost range whose text holds the offset (start <= offset < end); -1 when none.
    int innermostRangeAt(int offset);
    // The innermost range around the caret, its end included, whose rule `accept`s; -1 when none.
    int nearestRange(int caret, const std::function<bool(const BlockRule &)> &accept = {});
    // What a folded range or a tree node shows of it.
    QString displayText(int range);
    // Routines and package bodies with their declarations grouped below them.
    std::vector<StructureNode> structureTree();

private:
    struct Resync;

    void analyseAll();
    void analyseFrom(int offset, Resync *resync);
    void reserveTokensFor(qsizetype characters);
    void run(Resync *resync);
    void ensureTokens(size_t count);
    void classify(PlsqlToken &token, int index);
    void processToken(int i);
    void processComment(int i);
    void processSymbol(int i);
    void processWord(int i);
    void processIdentifier(int i);
    void handleEnd(int i);
    void closeAtSemicolon(int i);
    void closeAtSlashLine(int i);

    int open(BlockRuleKind kind, int token, bool onStack = true);
    void close(int range, int lastToken, int atToken);
    void closeDownTo(qsizetype stackPosition, int atToken);
    int topKind() const;
    int innermostOpen(BlockRuleKind kind) const;
    bool accepts(BlockRuleKind kind, int refIdx);
    bool enabled(BlockRuleKind kind) const;

    int nextSignificant(int i);
    int previousToken(int i) const { return i - 1; }
    QStringView textOf(int token) const { return m_tokens[size_t(token)].textIn(m_text); }
    bool isWord(int i, BlockWord word) const;
    bool isSymbol(int i, char16_t symbol) const;
    bool isAnyWord(int i) const;
    bool isAloneOnLine(int i) const;
    QString routineName(int range);

    bool tryResync(int j, Resync &resync);

    const PlsqlLexerDefinition &m_definition;
    quint64 m_textRevision;
    quint64 m_definitionRevision = 0;
    QString m_text;
    std::vector<PlsqlToken> m_tokens;
    std::vector<TextRange> m_ranges;
    std::vector<int> m_open; // open ranges that enclose what follows, in start order
    int m_commentRun = -1;
    int m_scanPosition = 0;
    bool m_tokenizedAll = false;
    size_t m_analysed = 0;
    int m_suspended = 0;
    int m_dirtyFrom = -1; // earliest edit not analysed yet, -1 when none
};
