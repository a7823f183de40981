/*
 * Splits PL/SQL text into tokens and derives nested block ranges from them in one forward pass,
 * following the rules of a lexer definition. Tokens are read some way ahead and classified, then
 * analysed in order, opening ranges on a stack of open blocks or closing them. An edit to a
 * complete analysis drops the tokens from a little before it, analyses again and splices the old
 * result back once both agree; other edits just record where work must restart. Lookups first
 * bring the analysis up to date, then search the token and range vectors, both kept in start
 * order.
 */
#include "platform/editor/plsql/PlsqlAnalysis.h"

#include "platform/editor/plsql/PlsqlTokenizer.h"

#include <algorithm>

namespace {

using K = BlockRuleKind;

// Tokens read ahead of the one analysed, for rules that look at what follows.
constexpr size_t kLookahead = 64;
// Significant tokens an edit re-analyses before itself, for rules that looked ahead across it.
constexpr int kBacktrack = 16;

// One counter serves all analyses, so a revision is not repeated between two of them. The first
// value handed out is 1.
quint64 nextTextRevision()
{
    static quint64 revision = 0; // GUI thread only
    return ++revision;
}

// Leaf ranges: they enclose nothing that follows them.
bool staysOffStack(K kind)
{
    return kind == K::CommentStart || kind == K::FunctionSeparator;
}

} // namespace

// What an edit keeps of the analysis before it, to meet it again after the edit.
struct PlsqlAnalysis::Resync
{
    int firstToken = 0;      // old index of the first token analysed again
    int editEnd = 0;         // end of the inserted text, new offsets
    // Inserted minus removed characters: text behind the edit sits at its old offset plus this.
    // Replacing 3 characters by 10 gives 7.
    int charDelta = 0;
    size_t prefixRanges = 0; // ranges that started before firstToken
    std::vector<PlsqlToken> oldTokens; // from firstToken on
    std::vector<TextRange> oldRanges;  // from prefixRanges on
    // A kept range whose end lay in the dropped part, with the end it had, so that the splice can
    // restore it.
    struct Reopened
    {
        int range;
        int lastToken;
        int closedAt;
    };
    // Ranges started before firstToken that were open there (closedAt -1: never closed).
    std::vector<Reopened> reopened;
    // The stack as it stood at the end of the old text, in old range indexes.
    std::vector<int> oldOpen;
    int oldCommentRun = -1;
    // Semicolons compared with the old analysis so far; bounds the work when the two do not meet.
    int attempts = 0;
};

// The definition is held by reference, so it must outlive the analysis.
PlsqlAnalysis::PlsqlAnalysis(const PlsqlLexerDefinition &definition)
    : m_definition(definition)
    , m_textRevision(nextTextRevision())
{
}

void PlsqlAnalysis::setText(const QString &text)
{
    m_textRevision = nextTextRevision();
    m_text = text;
    m_definitionRevision = 0; // analysed afresh when next needed
}

void PlsqlAnalysis::replace(int offset, int removed, QStringView inserted)
{
    m_textRevision = nextTextRevision();
    // Out-of-range edits are cut to the text: in a text of 10 characters, offset 12 with 5 removed
    // becomes offset 10 with 0 removed.
    offset = std::clamp(offset, 0, int(m_text.size()));
    removed = std::clamp(removed, 0, int(m_text.size()) - offset);
    // Taking over old results needs a complete old analysis. Without one, or while suspended, the
    // edit just changes the text and leaves the work to the next lookup.
    if (!isComplete() || m_suspended > 0) {
        m_text.replace(offset, removed, inserted.data(), inserted.size());
        // With an outdated definition everything is analysed again anyway, so no position is kept.
        // Otherwise the smallest offset counts, because tokens before it still match the text.
        if (m_definitionRevision == m_definition.revision())
            m_dirtyFrom = m_dirtyFrom < 0 ? offset : std::min(m_dirtyFrom, offset);
        return;
    }
    Resync resync;
    resync.editEnd = offset + int(inserted.size());
    resync.charDelta = int(inserted.size()) - removed;
    m_text.replace(offset, removed, inserted.data(), inserted.size());
    // The tokens still describe the text before the edit here, but offsets up to the edit are the
    // same in both, so the search by offset holds.
    analyseFrom(offset, &resync);
}

void PlsqlAnalysis::suspend()
{
    ++m_suspended;
}

// Starts no analysis itself; the next lookup or edit does. Suspensions nest, and a surplus call is
// ignored.
void PlsqlAnalysis::resume()
{
    if (m_suspended > 0)
        --m_suspended;
}

bool PlsqlAnalysis::isComplete() const
{
    return m_definitionRevision == m_definition.revision() && m_dirtyFrom < 0;
}

// A changed definition can alter any token or range, so it outranks a pending edit and forces a
// full pass, which clears the pending position too.
void PlsqlAnalysis::complete()
{
    if (m_definitionRevision != m_definition.revision())
        analyseAll();
    else if (m_dirtyFrom >= 0)
        analyseFrom(m_dirtyFrom, nullptr);
}

void PlsqlAnalysis::analyseAll()
{
    m_definitionRevision = m_definition.revision();
    m_dirtyFrom = -1;
    m_tokens.clear();
    m_ranges.clear();
    m_open.clear();
    m_commentRun = -1;
    m_scanPosition = 0;
    m_tokenizedAll = false;
    m_analysed = 0;
    reserveTokensFor(m_text.size());
    run(nullptr);
    // Giving back room means copying every token; only worth it where much of it went unused.
    if (m_tokens.capacity() > m_tokens.size() * 2)
        m_tokens.shrink_to_fit();
}

// Re-analyses from a little before `offset`. With `resync`, the analysis before the edit must be
// complete and `offset` is where the edit happened.
void PlsqlAnalysis::analyseFrom(int offset, Resync *resync)
{
    m_dirtyFrom = -1;
    // The first token the edit may have changed, then some before it for the rules' look ahead.
    const auto touched = std::lower_bound(m_tokens.begin(), m_tokens.end(), offset,
                                          [](const PlsqlToken &t, int o) { return t.end() < o; });
    // A token that ends exactly at the edit counts as touched, since the inserted text may extend
    // it: "p" typed after "loo" makes "loop".
    int k = int(touched - m_tokens.begin());
    // Comments are stepped over without being counted, so a long comment block does not use up the
    // distance the rules need.
    for (int significant = 0; k > 0 && significant < kBacktrack;) {
        --k;
        if (m_tokens[size_t(k)].kind != TokenKind::Comment)
            ++significant;
    }
    const auto firstKept = std::lower_bound(m_ranges.begin(), m_ranges.end(), k,
                                            [](const TextRange &r, int token) { return r.firstToken < token; });
    // Ranges are appended at the token being analysed, so their first tokens never decrease and a
    // binary search finds the cut. Ranges that share a first token are kept or dropped together.
    const size_t prefix = size_t(firstKept - m_ranges.begin());

    // The copies must be taken before the vectors are cut below, and before the loop resets the
    // ends of kept ranges.
    if (resync) {
        resync->firstToken = k;
        resync->prefixRanges = prefix;
        resync->oldTokens.assign(m_tokens.begin() + k, m_tokens.end());
        resync->oldRanges.assign(firstKept, m_ranges.end());
        resync->oldOpen = m_open;
        resync->oldCommentRun = m_commentRun;
    }
    m_tokens.resize(size_t(k));
    m_ranges.resize(prefix);
    m_open.clear();
    m_commentRun = -1;
    const bool afterComment = k > 0 && m_tokens[size_t(k - 1)].kind == TokenKind::Comment;
    // Rebuilds the stack as it was just before token k. Walking in index order puts outer blocks
    // before inner ones, as the stack requires.
    for (TextRange &range : m_ranges) {
        if (range.rule->kind == K::CommentStart) {
            // A comment run goes on from the last comment kept, if that is its.
            if (range.closedAt >= k - 1 && afterComment) {
                if (resync && range.closedAt >= k)
                    resync->reopened.push_back({range.index, range.lastToken, range.closedAt});
                range.lastToken = k - 1;
                range.closedAt = k - 1;
                m_commentRun = range.index;
            }
            continue;
        }
        // closedAt decides here, not lastToken. For "end if" with "end" at k - 1 and "if" at k,
        // the block was closed by a token that is kept, so it stays closed although its last token
        // is read again.
        if (range.closedAt >= k || range.closedAt < 0) {
            if (resync)
                resync->reopened.push_back({range.index, range.lastToken, range.closedAt});
            range.lastToken = -1;
            range.closedAt = -1;
        }
        if (range.isOpen() && !staysOffStack(range.rule->kind))
            m_open.push_back(range.index);
    }
    // Scanning goes on right behind the last kept token, so the tokenizer never starts inside one.
    m_scanPosition = k > 0 ? m_tokens[size_t(k - 1)].end() : 0;
    m_tokenizedAll = false;
    m_analysed = size_t(k);
    reserveTokensFor(m_text.size() - m_scanPosition);
    run(resync);
}

// About one token in five characters; reserving keeps a large text (a paste of megabytes) from
// doubling the buffer again and again.
void PlsqlAnalysis::reserveTokensFor(qsizetype characters)
{
    // A text of 1,000,000 characters reserves room for 200,016 more tokens. A denser text still
    // works; the vector then grows as usual.
    m_tokens.reserve(m_tokens.size() + size_t(characters / 5 + 16));
}

// Analyses tokens in order until the text ends or, after an edit, until the old analysis can be
// taken over.
void PlsqlAnalysis::run(Resync *resync)
{
    for (;;) {
        // Guarantees that the current token and the 63 after it are present unless the text ends
        // sooner. The rule checks see just the tokens read so far, so less would change their
        // answers.
        ensureTokens(m_analysed + kLookahead);
        if (m_analysed >= m_tokens.size())
            return;
        const int i = int(m_analysed);
        processToken(i);
        ++m_analysed;
        if (resync && tryResync(i, *resync))
            return;
    }
}

// Reads tokens until `count` exist or the text ends. It may move the token vector, so references
// into it do not survive a call.
void PlsqlAnalysis::ensureTokens(size_t count)
{
    while (!m_tokenizedAll && m_tokens.size() < count) {
        PlsqlToken token;
        if (!nextPlsqlToken(m_text, m_scanPosition, token)) {
            m_tokenizedAll = true;
            return;
        }
        m_scanPosition = token.end();
        m_tokens.push_back(token);
        // The token is appended first because the rule check addresses it by index. At this moment
        // it is the last one, so a check on reserved words can look back but not ahead.
        classify(m_tokens.back(), int(m_tokens.size() - 1));
    }
}

void PlsqlAnalysis::classify(PlsqlToken &token, int index)
{
    if (token.kind != TokenKind::Identifier)
        return;
    const QStringView word = token.textIn(m_text);
    // A quoted name stays an identifier even if it spells a keyword, so "BEGIN" in double quotes
    // opens no block.
    if (word.front() == u'"')
        return;
    const PlsqlWords::Info info = m_definition.words().lookup(word);
    // The word is stored even when the token stays an identifier; isWord therefore tests the kind
    // as well.
    token.word = info.word;
    if (!info.reserved && !info.dataType)
        return;
    if (!accepts(K::ReservedWords, index))
        return;
    // A word that is both reserved and a data type becomes a data type.
    token.kind = info.dataType ? TokenKind::DataType : TokenKind::Keyword;
}

// A rule without a check accepts everything. Whether the rule is enabled is not looked at here;
// callers that care ask separately.
bool PlsqlAnalysis::accepts(BlockRuleKind kind, int refIdx)
{
    const BlockRule &rule = m_definition.rule(kind);
    if (!rule.check)
        return true;
    // The span points into the token vector and is valid for this one call, as reading further
    // tokens may move them.
    const BlockCheck check{m_text, std::span<const PlsqlToken>(m_tokens.data(), m_tokens.size()), refIdx};
    return rule.check(check);
}

// Asked for comment runs, user regions, function separators and variables. The other blocks are
// opened regardless, and "end" and ";" are matched against them.
bool PlsqlAnalysis::enabled(BlockRuleKind kind) const
{
    return m_definition.rule(kind).enabled;
}

void PlsqlAnalysis::processToken(int i)
{
    // The reference is last read by the switch below. The handlers may read further tokens, which
    // can move the vector, so it must not be used after them.
    const PlsqlToken &token = m_tokens[size_t(i)];
    if (token.kind == TokenKind::Comment) {
        processComment(i);
        return;
    }
    // Anything but a comment ends the run, so the next comment starts a new range.
    m_commentRun = -1;
    switch (token.kind) {
    case TokenKind::Symbol: processSymbol(i); break;
    case TokenKind::Keyword:
    case TokenKind::DataType: processWord(i); break;
    case TokenKind::Identifier: processIdentifier(i); break;
    default: break;
    }
}

void PlsqlAnalysis::processComment(int i)
{
    // Neighbouring comments share one range that grows token by token. Its end is set at once each
    // time, so it never counts as open and stays off the stack.
    if (m_commentRun >= 0) {
        m_ranges[size_t(m_commentRun)].lastToken = i;
        m_ranges[size_t(m_commentRun)].closedAt = i;
    } else if (enabled(K::CommentStart)) {
        m_commentRun = open(K::CommentStart, i, false);
        m_ranges[size_t(m_commentRun)].lastToken = i;
        m_ranges[size_t(m_commentRun)].closedAt = i;
    }
    if (!enabled(K::UserRegion))
        return;
    const QStringView text = m_tokens[size_t(i)].textIn(m_text);
    // Skips the two characters that start the comment. The marker must follow directly: "--region
    // Load" opens a region, "-- region Load" does not.
    const QStringView body = text.mid(2);
    if (body.startsWith(u"endregion", Qt::CaseInsensitive)) {
        // Closes the innermost region wherever it sits on the stack; blocks opened inside it stay
        // open. Without an open region the marker has no effect.
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
            if (m_ranges[size_t(*it)].rule->kind == K::UserRegion) {
                close(*it, i, i);
                break;
            }
        }
    } else if (body.startsWith(u"region", Qt::CaseInsensitive)) {
        open(K::UserRegion, i);
    }
}

void PlsqlAnalysis::processSymbol(int i)
{
    switch (m_text.at(m_tokens[size_t(i)].start).unicode()) {
    case ';':
        closeAtSemicolon(i);
        break;
    case ',':
        // Ends one declaration in a list, such as the first parameter in "(a number, b date)".
        if (topKind() == int(K::Variable))
            close(m_open.back(), i, i);
        break;
    case ')':
        // The variable must go first, as it lies on top of its parenthesis. In "(a varchar2(10))"
        // the first ")" finds the inner parenthesis on top and closes just that; the second closes
        // the variable a, then the outer parenthesis.
        if (topKind() == int(K::Variable))
            close(m_open.back(), i, i);
        if (topKind() == int(K::OpenParenthesis))
            close(m_open.back(), i, i);
        break;
    case '(':
        open(K::OpenParenthesis, i);
        break;
    case '/':
        // Tells the "/" that ends a unit from a division sign.
        if (isAloneOnLine(i))
            closeAtSlashLine(i);
        break;
    default:
        break;
    }
}

void PlsqlAnalysis::processWord(int i)
{
    const int previous = previousToken(i);
    const auto notAfter = [this, previous](std::initializer_list<BlockWord> words) {
        for (BlockWord word : words) {
            if (isWord(previous, word))
                return false;
        }
        return true;
    };
    switch (m_tokens[size_t(i)].word) {
    case BlockWord::Begin:
        open(K::Begin, i);
        break;
    case BlockWord::End:
        handleEnd(i);
        break;
    case BlockWord::Exception:
        // Counts just directly inside a BEGIN block. The range has no end of its own; the "end" of
        // the block closes it on the way down.
        if (topKind() == int(K::Begin))
            open(K::ExceptionStart, i);
        break;
    case BlockWord::Function:
    case BlockWord::Procedure: {
        const bool inPackageBody = std::any_of(m_open.begin(), m_open.end(), [this](int r) {
            return m_ranges[size_t(r)].rule->kind == K::PackageBody;
        });
        // The separator is a closed one-token range at the same token as the routine. It is opened
        // first, so it precedes the routine in the range order, and stays off the stack so that it
        // does not become the routine's parent.
        if (inPackageBody && enabled(K::FunctionSeparator)) {
            const int separator = open(K::FunctionSeparator, i, false);
            m_ranges[size_t(separator)].lastToken = i;
            m_ranges[size_t(separator)].closedAt = i;
        }
        open(K::FunctionStart, i);
        break;
    }
    case BlockWord::Case:
        // In "end case" the word belongs to the end, which was handled at "end"; opening here
        // would leave a block nothing closes. The same holds for "end if" and "end loop".
        if (notAfter({BlockWord::End}))
            open(K::CaseStart, i);
        break;
    case BlockWord::If:
        if (notAfter({BlockWord::End}))
            open(K::IfStart, i);
        break;
    case BlockWord::Loop:
        if (notAfter({BlockWord::End}))
            open(K::LoopStart, i);
        break;
    case BlockWord::Type:
        // Keeps out "%type" attributes and statements such as "create type", and needs a word to
        // follow as the type's name.
        if (isAnyWord(nextSignificant(i)) && !isSymbol(previous, u'%')
            && notAfter({BlockWord::Alter, BlockWord::Create, BlockWord::Drop, BlockWord::Replace}))
            open(K::TypeStart, i);
        break;
    case BlockWord::Cursor:
        // "ref cursor" names a type and declares no cursor.
        if (notAfter({BlockWord::Ref}))
            open(K::CursorStart, i);
        break;
    case BlockWord::Alter:
    case BlockWord::Create:
    case BlockWord::Drop:
    case BlockWord::Rename:
    case BlockWord::Truncate: {
        const int next = nextSignificant(i);
        static constexpr BlockWord kNotDdl[] = {BlockWord::Function, BlockWord::In, BlockWord::Or, BlockWord::Out,
                                               BlockWord::Package, BlockWord::Procedure, BlockWord::Trigger,
                                               BlockWord::Type};
        // Statements that define a stored unit, including "create or replace", are left to the
        // rules for that unit. The test for a next token is needed because at the end of the text
        // no word matches and the exclusion list alone would let it pass.
        if (next >= 0 && std::none_of(std::begin(kNotDdl), std::end(kNotDdl),
                                      [this, next](BlockWord w) { return isWord(next, w); }))
            open(K::DdlStart, i);
        break;
    }
    case BlockWord::Delete:
    case BlockWord::Merge:
    case BlockWord::Select:
    case BlockWord::Update:
    case BlockWord::With: {
        const int next = nextSignificant(i);
        // "update set" continues a MERGE, whose range is already open.
        const bool followedByExcluded =
            isWord(next, BlockWord::Set) || isWord(next, BlockWord::Start) || isWord(next, BlockWord::Timestamp);
        // A statement's range runs to its ";", so its later parts must not open another. In
        // "select a from t union all select b from u;" the second select follows "all" and is
        // skipped. "before" and "or" keep out trigger events such as "before delete or update".
        const bool precededByExcluded =
            isSymbol(previous, u'(') || isSymbol(previous, u')')
            || !notAfter({BlockWord::After, BlockWord::All, BlockWord::Before, BlockWord::Intersect,
                          BlockWord::Minus, BlockWord::Only, BlockWord::Or, BlockWord::Start, BlockWord::Union});
        if (!followedByExcluded && !precededByExcluded && accepts(K::Select, i))
            open(K::Select, i);
        break;
    }
    case BlockWord::Insert: {
        const int next = nextSignificant(i);
        // Requires the start of a real statement, so the event in "before insert on" opens
        // nothing.
        if (isWord(next, BlockWord::Into) || isWord(next, BlockWord::All) || isWord(next, BlockWord::First))
            open(K::InsertStart, i);
        break;
    }
    case BlockWord::Package: {
        const int body = nextSignificant(i);
        // Opens for a body with a name; a package specification gets no range.
        if (isWord(body, BlockWord::Body) && isAnyWord(nextSignificant(body)))
            open(K::PackageBody, i);
        break;
    }
    default:
        break;
    }
}

void PlsqlAnalysis::processIdentifier(int i)
{
    int next = nextSignificant(i);
    if (isWord(next, BlockWord::Constant)) {
        open(K::ConstantStart, i);
        return;
    }
    // Steps over the parameter modes to the type: for "p in out nocopy varchar2" it stops at
    // "varchar2".
    while (isWord(next, BlockWord::In) || isWord(next, BlockWord::Out) || isWord(next, BlockWord::Nocopy))
        next = nextSignificant(next);
    if (next < 0)
        return;
    const TokenKind kind = m_tokens[size_t(next)].kind;
    // The type may be a user's own, so two names in a row are enough to get here. A table with its
    // alias looks the same, which is why the rule's check has the last word.
    if ((kind == TokenKind::DataType || kind == TokenKind::Identifier) && enabled(K::Variable)
        && accepts(K::Variable, i))
        open(K::Variable, i);
}

void PlsqlAnalysis::handleEnd(int i)
{
    const int next = nextSignificant(i);
    const auto closeInnermost = [this](BlockRuleKind kind, int lastToken, int atToken) {
        const int range = innermostOpen(kind);
        if (range < 0)
            return false;
        // Blocks still open inside the one being closed end at the "end" token. They go first, so
        // that the block itself is on top when it is closed.
        const auto position = std::find(m_open.begin(), m_open.end(), range) - m_open.begin();
        closeDownTo(position + 1, atToken);
        close(range, lastToken, atToken);
        return true;
    };
    if (isWord(next, BlockWord::If)) {
        closeInnermost(K::IfStart, next, i);
        return;
    }
    if (isWord(next, BlockWord::Loop)) {
        closeInnermost(K::LoopStart, next, i);
        return;
    }
    if (isWord(next, BlockWord::Case)) {
        closeInnermost(K::CaseStart, next, i);
        return;
    }
    // A plain "end" closes the innermost CASE expression or BEGIN block.
    int range = -1;
    // CASE expressions and BEGIN blocks may nest in each other, so whichever was opened last owns
    // the "end".
    for (auto it = m_open.rbegin(); it != m_open.rend() && range < 0; ++it) {
        const K kind = m_ranges[size_t(*it)].rule->kind;
        if (kind == K::Begin || kind == K::CaseStart)
            range = *it;
    }
    // With neither open, "end" closes nothing. This happens at the end of a package body without a
    // BEGIN part, which stays open until a "/" line.
    if (range < 0)
        return;
    const bool endsWithSemicolon = isSymbol(next, u';');
    closeInnermost(m_ranges[size_t(range)].rule->kind, endsWithSemicolon ? next : i, i);
    // Closed ranges remain in the vector, so the parent can still be read after the block has left
    // the stack.
    const int routine = m_ranges[size_t(range)].parent;
    // The routine ends with its own body alone: the block must be a BEGIN directly under it. The
    // "end" of a nested block has another BEGIN as parent and stops here.
    if (m_ranges[size_t(range)].rule->kind != K::Begin || routine < 0 || m_open.empty() || m_open.back() != routine
        || m_ranges[size_t(routine)].rule->kind != K::FunctionStart)
        return;
    if (endsWithSemicolon) {
        close(routine, next, i); // "function end"
    } else if (next >= 0 && m_tokens[size_t(next)].kind == TokenKind::Identifier
               && textOf(next).compare(routineName(routine), Qt::CaseInsensitive) == 0) {
        close(routine, next, i); // "function end identifier"
    }
}

void PlsqlAnalysis::closeAtSemicolon(int i)
{
    // Statements and declarations end here; so do parentheses a ";" leaves unclosed.
    while (!m_open.empty()) {
        // The inner `continue` goes on with the next open range; any other kind leaves the loop.
        // "cursor c is select a from t;" closes the select and then the cursor, and an enclosing
        // BEGIN stays open.
        switch (K(topKind())) {
        case K::Variable: case K::ConstantStart: case K::TypeStart: case K::CursorStart: case K::Select:
        case K::InsertStart: case K::DdlStart: case K::OpenParenthesis:
            close(m_open.back(), i, i);
            continue;
        default:
            break;
        }
        break;
    }
    // "function end ;": a routine declared without a body.
    if (topKind() == int(K::FunctionStart) && accepts(K::FunctionEndSemicolon, i))
        close(m_open.back(), i, i);
}

// A "/" line ends the unit: everything open but the user's regions.
void PlsqlAnalysis::closeAtSlashLine(int i)
{
    // Going from the top down keeps the remaining positions valid, since removing an entry shifts
    // just those above it.
    for (auto position = qsizetype(m_open.size()); position-- > 0;) {
        const int range = m_open[size_t(position)];
        if (m_ranges[size_t(range)].rule->kind != K::UserRegion)
            close(range, i, i);
    }
}

// Returns an index, not a reference, because later ranges may move the vector. With `onStack`
// false the caller must set lastToken and closedAt itself, or the range would count as open.
int PlsqlAnalysis::open(BlockRuleKind kind, int token, bool onStack)
{
    TextRange range;
    range.index = int(m_ranges.size());
    range.rule = &m_definition.rule(kind);
    range.firstToken = token;
    range.startOffset = m_tokens[size_t(token)].start;
    range.parent = m_open.empty() ? -1 : m_open.back();
    // A routine in a package body at level 0 gets level 1, and its BEGIN block level 2.
    range.level = range.parent < 0 ? 0 : m_ranges[size_t(range.parent)].level + 1;
    m_ranges.push_back(range);
    if (onStack)
        m_open.push_back(range.index);
    return range.index;
}

// The two tokens may differ. For "end if" at tokens 40 and 41, lastToken is 41 and closedAt 40,
// the token at which the decision fell.
void PlsqlAnalysis::close(int range, int lastToken, int atToken)
{
    m_ranges[size_t(range)].lastToken = lastToken;
    m_ranges[size_t(range)].closedAt = atToken;
    // Usually the range is on top. Closing a region or a "/" line can take one from further down,
    // and the entries above it then stay.
    if (!m_open.empty() && m_open.back() == range)
        m_open.pop_back();
    else
        m_open.erase(std::remove(m_open.begin(), m_open.end(), range), m_open.end());
}

// Closes every open range from `stackPosition` up, at the token being analysed.
void PlsqlAnalysis::closeDownTo(qsizetype stackPosition, int atToken)
{
    while (qsizetype(m_open.size()) > stackPosition)
        close(m_open.back(), atToken, atToken);
}

int PlsqlAnalysis::topKind() const
{
    // -1 matches no kind, so callers can compare without testing for an empty stack.
    return m_open.empty() ? -1 : int(m_ranges[size_t(m_open.back())].rule->kind);
}

int PlsqlAnalysis::innermostOpen(BlockRuleKind kind) const
{
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        if (m_ranges[size_t(*it)].rule->kind == kind)
            return *it;
    }
    return -1;
}

// Reads more tokens when needed, which may move the token vector. Returns -1 at the end of the
// text; passing that back in would start again at token 0, so callers test it first.
int PlsqlAnalysis::nextSignificant(int i)
{
    for (int j = i + 1;; ++j) {
        ensureTokens(size_t(j) + 1);
        if (size_t(j) >= m_tokens.size())
            return -1;
        if (m_tokens[size_t(j)].kind != TokenKind::Comment)
            return j;
    }
}

// Accepts -1 and answers false. Quoted names and words the reserved-word check turned down are
// still identifiers, so they do not match.
bool PlsqlAnalysis::isWord(int i, BlockWord word) const
{
    if (i < 0 || size_t(i) >= m_tokens.size())
        return false;
    const PlsqlToken &token = m_tokens[size_t(i)];
    return token.word == word && (token.kind == TokenKind::Keyword || token.kind == TokenKind::DataType);
}

bool PlsqlAnalysis::isSymbol(int i, char16_t symbol) const
{
    return i >= 0 && size_t(i) < m_tokens.size() && m_tokens[size_t(i)].kind == TokenKind::Symbol
        && m_text[m_tokens[size_t(i)].start].unicode() == symbol;
}

bool PlsqlAnalysis::isAnyWord(int i) const
{
    if (i < 0 || size_t(i) >= m_tokens.size())
        return false;
    const TokenKind kind = m_tokens[size_t(i)].kind;
    return kind == TokenKind::Identifier || kind == TokenKind::Keyword || kind == TokenKind::DataType;
}

// The start and end of the text count as line ends, and blanks around the token are allowed.
bool PlsqlAnalysis::isAloneOnLine(int i) const
{
    const PlsqlToken &token = m_tokens[size_t(i)];
    for (int p = token.start - 1; p >= 0 && m_text[p] != u'\n' && m_text[p] != u'\r'; --p) {
        if (!m_text[p].isSpace())
            return false;
    }
    for (int p = token.end(); p < m_text.size() && m_text[p] != u'\n' && m_text[p] != u'\r'; ++p) {
        if (!m_text[p].isSpace())
            return false;
    }
    return true;
}

// The routine's name: the word after PROCEDURE or FUNCTION, its last part when dotted.
QString PlsqlAnalysis::routineName(int range)
{
    int name = nextSignificant(m_ranges[size_t(range)].firstToken);
    // Follows the dots to the last part: "hr.pay.run" yields "run". If the text ends after a dot,
    // the part before it is the name.
    while (name >= 0 && isSymbol(nextSignificant(name), u'.')) {
        const int part = nextSignificant(nextSignificant(name));
        if (part < 0)
            break;
        name = part;
    }
    return name < 0 ? QString() : textOf(name).toString();
}

// After analysing token j: when it is a ";" behind the edit that the old analysis also had, with
// the same blocks open, the rest of the old analysis is taken over, moved by the edit's size.
bool PlsqlAnalysis::tryResync(int j, Resync &resync)
{
    const PlsqlToken &token = m_tokens[size_t(j)];
    // At most 65 semicolons are tried, as each may cost a walk over the old ranges. After that the
    // analysis simply runs to the end of the text.
    if (token.start < resync.editEnd || !isSymbol(j, u';') || resync.attempts > 64)
        return false;
    ++resync.attempts;
    // With 3 characters replaced by 10, a ";" now at 150 was at 143. As it starts behind the
    // inserted text, the old position lies behind the removed text.
    const int oldStart = token.start - resync.charDelta;
    const auto found = std::lower_bound(resync.oldTokens.begin(), resync.oldTokens.end(), oldStart,
                                        [](const PlsqlToken &t, int start) { return t.start < start; });
    if (found == resync.oldTokens.end() || found->start != oldStart || found->length != token.length
        || found->kind != token.kind)
        return false;
    const int oldRelative = int(found - resync.oldTokens.begin());
    const int jo = resync.firstToken + oldRelative;

    // The old analysis's open ranges after jo: (old index, last token, closed at), in start order.
    std::vector<Resync::Reopened> oldStack;
    for (const Resync::Reopened &r : resync.reopened) {
        // Ranges closed at jo itself are left out, because the new analysis has closed its
        // counterparts at j already.
        if ((r.closedAt < 0 || r.closedAt > jo) && !staysOffStack(m_ranges[size_t(r.range)].rule->kind))
            oldStack.push_back(r);
    }
    size_t appendFrom = resync.oldRanges.size();
    for (size_t a = 0; a < resync.oldRanges.size(); ++a) {
        const TextRange &r = resync.oldRanges[a];
        if (r.firstToken > jo) {
            appendFrom = a;
            break;
        }
        if ((r.closedAt < 0 || r.closedAt > jo) && !staysOffStack(r.rule->kind))
            oldStack.push_back({r.index, r.lastToken, r.closedAt});
    }
    if (oldStack.size() != m_open.size())
        return false;
    const int prefix = int(resync.prefixRanges);
    const auto oldKind = [&](int oldIndex) {
        return oldIndex < prefix ? m_ranges[size_t(oldIndex)].rule->kind
                                 : resync.oldRanges[size_t(oldIndex - prefix)].rule->kind;
    };
    // Both stacks must agree from the outside in. Blocks from before the restart must be the very
    // same range; for those opened since, the same kind is enough.
    for (size_t p = 0; p < m_open.size(); ++p) {
        const int mine = m_open[p];
        const int theirs = oldStack[p].range;
        if (m_ranges[size_t(mine)].rule->kind != oldKind(theirs) || (mine < prefix) != (theirs < prefix)
            || (mine < prefix && mine != theirs))
            return false;
    }

    // Splice: the old tokens after jo, the old ranges that start after it, the ends of the open ones.
    const int tokenDelta = j - jo;
    const int base = int(m_ranges.size());
    // Maps an old range index to the new one. With prefix 10, appendFrom 4 and base 12, old index
    // 15 becomes 12 + 5 - 4 = 13. -1 stands for a range that had closed by jo and was analysed
    // anew.
    const auto newIndex = [&](int oldIndex) -> int {
        if (oldIndex < prefix)
            return oldIndex;
        for (size_t p = 0; p < oldStack.size(); ++p) {
            if (oldStack[p].range == oldIndex)
                return m_open[p];
        }
        const int a = oldIndex - prefix;
        return a >= int(appendFrom) ? base + a - int(appendFrom) : -1;
    };
    const auto shifted = [tokenDelta](int token) -> int { return token < 0 ? token : token + tokenDelta; };

    // Drops the tokens read ahead of j; the old ones that follow replace them, already classified.
    m_tokens.resize(size_t(j) + 1);
    m_tokens.reserve(m_tokens.size() + resync.oldTokens.size() - size_t(oldRelative) - 1);
    for (auto it = found + 1; it != resync.oldTokens.end(); ++it) {
        PlsqlToken moved = *it;
        moved.start += resync.charDelta;
        m_tokens.push_back(moved);
    }
    // Blocks open across j end where they ended before, so their old ends are moved along. With a
    // token shift of 3, a block closed at 200 is now closed at 203, and -1 stays -1.
    for (size_t p = 0; p < oldStack.size(); ++p) {
        TextRange &range = m_ranges[size_t(m_open[p])];
        range.lastToken = shifted(oldStack[p].lastToken);
        range.closedAt = shifted(oldStack[p].closedAt);
    }
    for (size_t a = appendFrom; a < resync.oldRanges.size(); ++a) {
        TextRange range = resync.oldRanges[a];
        range.index = base + int(a - appendFrom);
        range.firstToken += tokenDelta;
        range.lastToken = shifted(range.lastToken);
        range.closedAt = shifted(range.closedAt);
        range.startOffset += resync.charDelta;
        range.parent = range.parent < 0 ? -1 : newIndex(range.parent);
        m_ranges.push_back(range);
    }
    m_open.clear();
    for (int oldIndex : resync.oldOpen)
        m_open.push_back(newIndex(oldIndex));
    m_commentRun = resync.oldCommentRun < 0 ? -1 : newIndex(resync.oldCommentRun);
    m_scanPosition = m_tokens.empty() ? 0 : m_tokens.back().end();
    // The old tokens reached the end of the text, so nothing is left to scan or analyse.
    m_tokenizedAll = true;
    m_analysed = m_tokens.size();
    return true;
}

// Hands out the live vector, not a copy; later edits and lookups change it under the caller.
const std::vector<PlsqlToken> &PlsqlAnalysis::tokens()
{
    complete();
    return m_tokens;
}

const std::vector<TextRange> &PlsqlAnalysis::ranges()
{
    complete();
    return m_ranges;
}

QStringView PlsqlAnalysis::tokenText(int token)
{
    complete();
    return textOf(token);
}

int PlsqlAnalysis::rangeEndOffset(int range)
{
    complete();
    const TextRange &r = m_ranges[size_t(range)];
    // The end is exclusive. The index is not checked, so it must come from the current ranges.
    return r.isOpen() ? int(m_text.size()) : m_tokens[size_t(r.lastToken)].end();
}

int PlsqlAnalysis::tokenAtOrBefore(int offset)
{
    complete();
    // Finds the first token that starts behind the offset and steps back one. With tokens at 0, 6
    // and 10, offset 7 gives token 1.
    const auto after = std::upper_bound(m_tokens.begin(), m_tokens.end(), offset,
                                        [](int o, const PlsqlToken &t) { return o < t.start; });
    return int(after - m_tokens.begin()) - 1;
}

int PlsqlAnalysis::innermostRangeAt(int offset)
{
    complete();
    int best = -1;
    for (int r = 0; r < int(m_ranges.size()) && m_ranges[size_t(r)].startOffset <= offset; ++r) {
        // On equal levels the later range wins. A function separator and its routine share start
        // and level, and the routine comes second, so it is the one returned.
        if (offset < rangeEndOffset(r) && (best < 0 || m_ranges[size_t(r)].level >= m_ranges[size_t(best)].level))
            best = r;
    }
    return best;
}

int PlsqlAnalysis::nearestRange(int caret, const std::function<bool(const BlockRule &)> &accept)
{
    complete();
    int best = -1;
    for (int r = 0; r < int(m_ranges.size()) && m_ranges[size_t(r)].startOffset <= caret; ++r) {
        // Here the end counts as inside, so a caret right behind the final ";" still belongs to
        // the block: for a range from 10 to 50, caret 50 matches. An empty `accept` takes any
        // rule.
        if (caret <= rangeEndOffset(r) && (!accept || accept(*m_ranges[size_t(r)].rule))
            && (best < 0 || m_ranges[size_t(r)].level >= m_ranges[size_t(best)].level))
            best = r;
    }
    return best;
}
