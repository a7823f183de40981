/*
 * Builds the fixed table of block rules and the default styles, and routes later changes to them
 * through setters that tell the editors what to redo. Setters that affect the analysis end in
 * analysisChanged, which raises the revision and emits changed; the others emit lookChanged and
 * leave the revision alone. Rules are found by name or by kind, and both ways rely on
 * standardRules holding one rule per kind. The rule list doesn't grow or shrink after
 * construction, so pointers to rules last as long as the definition.
 */
#include "platform/editor/plsql/PlsqlLexerDefinition.h"

namespace {

using K = BlockRuleKind;

// The list must hold exactly one rule for each BlockRuleKind, since ruleOf takes the first of a
// kind and has no answer for a missing one. The reserved-words rule must stay first, because
// attachStandardBlockChecks reaches it through front().
std::deque<BlockRule> standardRules()
{
    const auto rule = [](K kind, const char *name) {
        // The braces fill BlockRule by position: kind, name, group, autoCloseText, folds,
        // currentBlock, enabled, pen, check. Reordering the struct's fields means changing this
        // line too.
        BlockRule r{kind, QString::fromLatin1(name), {}, {}, false, false, true, {}, {}};
        return r;
    };
    std::deque<BlockRule> rules;
    rules.push_back(rule(K::ReservedWords, "PL/SQL Reserved words"));
    rules.push_back(rule(K::DataTypes, "Datatypes"));
    rules.push_back(rule(K::CommentStart, "Comment start"));
    // back() is the rule just pushed, so such a line has to stay directly under its own push_back;
    // moved, it would alter another rule.
    rules.back().folds = true;
    rules.push_back(rule(K::CommentEnd, "Comment end"));
    rules.push_back(rule(K::Variable, "variable"));
    rules.back().group = QStringLiteral("Variables");
    rules.push_back(rule(K::VariableEnd, "variable end"));
    rules.push_back(rule(K::ConstantStart, "constant start"));
    rules.back().group = QStringLiteral("Constants");
    rules.push_back(rule(K::ConstantEnd, "constant end"));
    rules.push_back(rule(K::PackageBody, "package body"));
    rules.back().folds = true;
    rules.push_back(rule(K::PackageEnd, "package end"));
    rules.push_back(rule(K::ExceptionStart, "exception start"));
    rules.back().folds = true;
    rules.push_back(rule(K::ExceptionEnd, "exception end"));
    rules.push_back(rule(K::Begin, "begin"));
    rules.back().folds = true;
    rules.push_back(rule(K::End, "end"));
    rules.push_back(rule(K::FunctionStart, "function start"));
    rules.back().folds = true;
    rules.back().currentBlock = true;
    rules.push_back(rule(K::FunctionEndIdentifier, "function end identifier"));
    rules.push_back(rule(K::FunctionEnd, "function end"));
    rules.push_back(rule(K::FunctionEndSemicolon, "function end ;"));
    rules.push_back(rule(K::FunctionSeparator, "Function Separator"));
    rules.back().pen = {true, LexerLook::kSeparatorGrey, 1, Qt::SolidLine};
    rules.push_back(rule(K::OpenParenthesis, "("));
    rules.back().folds = true;
    rules.push_back(rule(K::CloseParenthesis, ")"));
    rules.push_back(rule(K::CaseStart, "Case start"));
    rules.back().currentBlock = true;
    rules.back().autoCloseText = QStringLiteral("END CASE;");
    rules.push_back(rule(K::CaseEnd, "Case end"));
    rules.push_back(rule(K::IfStart, "if start"));
    rules.back().currentBlock = true;
    rules.back().autoCloseText = QStringLiteral("END IF;");
    // The pen draws but has no colour of its own: blockStaples takes colours from the definition's
    // staple list and hands on the pen's colour only when that list is empty.
    rules.back().pen = {true, {}, 1, Qt::SolidLine};
    rules.push_back(rule(K::IfEnd, "if end"));
    rules.push_back(rule(K::LoopStart, "Loop start"));
    rules.back().currentBlock = true;
    rules.back().autoCloseText = QStringLiteral("END LOOP;");
    rules.back().pen = {true, {}, 1, Qt::SolidLine};
    rules.push_back(rule(K::LoopEnd, "Loop end"));
    rules.push_back(rule(K::TypeStart, "Type start"));
    rules.back().group = QStringLiteral("Types");
    rules.push_back(rule(K::TypeEnd, "Type end"));
    rules.push_back(rule(K::DdlStart, "DDL start"));
    rules.push_back(rule(K::DdlEnd, "DDL end"));
    rules.push_back(rule(K::CursorStart, "Cursor start"));
    rules.back().folds = true;
    rules.back().pen = {true, {}, 1, Qt::SolidLine};
    rules.push_back(rule(K::CursorEnd, "Cursor end"));
    rules.push_back(rule(K::Select, "Select"));
    rules.push_back(rule(K::SectionEnd, "Section End"));
    rules.push_back(rule(K::UserRegion, "User_Region"));
    rules.back().folds = true;
    rules.back().enabled = false; // the user turns regions on
    rules.push_back(rule(K::UserRegionEnd, "User_Region end"));
    rules.push_back(rule(K::InsertStart, "Insert start"));
    rules.push_back(rule(K::InsertEnd, "Insert end"));
    return rules;
}

// Indexed by LexerStyleId, with a value for each of the eight ids. The braces give colour,
// background, bold, italic and enabled in that order, so comments are the one style in italics.
std::array<LexerStyle, kLexerStyleCount> standardStyles()
{
    std::array<LexerStyle, kLexerStyleCount> styles;
    styles[size_t(LexerStyleId::Default)] = {LexerLook::kNavy, {}, false, false, true};
    styles[size_t(LexerStyleId::ReservedWord)] = {LexerLook::kTeal, {}, false, false, true};
    styles[size_t(LexerStyleId::DataType)] = {LexerLook::kTeal, {}, false, false, true};
    styles[size_t(LexerStyleId::Identifier)] = {LexerLook::kNavy, {}, false, false, true};
    styles[size_t(LexerStyleId::String)] = {QColor(Qt::blue), {}, false, false, true};
    styles[size_t(LexerStyleId::Comment)] = {QColor(Qt::red), {}, false, true, true};
    styles[size_t(LexerStyleId::Symbol)] = {LexerLook::kNavy, {}, false, false, true};
    styles[size_t(LexerStyleId::Number)] = {QColor(Qt::blue), {}, false, false, true};
    return styles;
}

} // namespace

// A cast would not do, because the two enums number things differently: TokenKind::Comment is 1
// while LexerStyleId::Comment is 5. With no default label, a compiler can warn about a kind added
// without a style.
LexerStyleId styleOfKind(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Unknown: return LexerStyleId::Default;
    case TokenKind::Comment: return LexerStyleId::Comment;
    case TokenKind::Keyword: return LexerStyleId::ReservedWord;
    case TokenKind::Symbol: return LexerStyleId::Symbol;
    case TokenKind::String: return LexerStyleId::String;
    case TokenKind::Integer:
    case TokenKind::Float: return LexerStyleId::Number;
    case TokenKind::Identifier: return LexerStyleId::Identifier;
    case TokenKind::DataType: return LexerStyleId::DataType;
    }
    return LexerStyleId::Default;
}

// The words must not be null, as words() dereferences the pointer unchecked.
PlsqlLexerDefinition::PlsqlLexerDefinition(std::shared_ptr<const PlsqlWords> words, QObject *parent)
    : QObject(parent)
    , m_words(std::move(words))
    , m_rules(standardRules())
    , m_styles(standardStyles())
    , m_font(QStringLiteral("Courier New"))
{
    m_font.setPixelSize(13);
    // The hint lets Qt pick another fixed-width font where Courier New is not installed.
    m_font.setStyleHint(QFont::Monospace);
}

void PlsqlLexerDefinition::setWords(std::shared_ptr<const PlsqlWords> words)
{
    // Replaced without comparing, so even the same words raise the revision and emit changed.
    m_words = std::move(words);
    analysisChanged();
}

const BlockRule *PlsqlLexerDefinition::rule(QStringView name) const
{
    // A linear search over a few dozen rules; the returned pointer shows later changes to the rule
    // as well.
    for (const BlockRule &r : m_rules) {
        if (r.name.compare(name, Qt::CaseInsensitive) == 0)
            return &r;
    }
    return nullptr;
}

const BlockRule &PlsqlLexerDefinition::rule(BlockRuleKind kind) const
{
    // ruleOf only searches, so casting const away modifies nothing, and the result is const again
    // for the caller.
    return const_cast<PlsqlLexerDefinition *>(this)->ruleOf(kind);
}

BlockRule &PlsqlLexerDefinition::ruleOf(BlockRuleKind kind)
{
    for (BlockRule &r : m_rules) {
        if (r.kind == kind)
            return r;
    }
    // Reached only if a kind has no rule in standardRules, which would be undefined behaviour; add
    // the rule together with any new kind.
    Q_UNREACHABLE();
}

bool PlsqlLexerDefinition::setBlockCheck(QStringView ruleName, BlockCheckHandler handler)
{
    const BlockRule *found = rule(ruleName);
    if (!found)
        return false;
    // The lookup by name gives a const rule, so the writable one is fetched by its kind. That is
    // the same rule because no two share a kind.
    ruleOf(found->kind).check = std::move(handler);
    analysisChanged();
    return true;
}

void PlsqlLexerDefinition::setRuleEnabled(BlockRuleKind kind, bool enabled)
{
    BlockRule &r = ruleOf(kind);
    // Setting the same state again returns before the revision moves, which spares listeners a
    // needless new analysis.
    if (r.enabled == enabled)
        return;
    r.enabled = enabled;
    analysisChanged();
}

void PlsqlLexerDefinition::setRulePen(BlockRuleKind kind, const RulePen &pen)
{
    RulePen &current = ruleOf(kind).pen;
    // RulePen has no equality operator, so the fields are compared one by one; a field added to it
    // must be added here too, or a change to it alone would be dropped.
    if (current.draws == pen.draws && current.color == pen.color && current.width == pen.width
        && current.style == pen.style)
        return;
    current = pen;
    Q_EMIT lookChanged();
}

void PlsqlLexerDefinition::setStapleColors(const QList<QColor> &colors)
{
    if (m_stapleColors == colors)
        return;
    m_stapleColors = colors;
    Q_EMIT lookChanged();
}

void PlsqlLexerDefinition::setStyle(LexerStyleId id, const LexerStyle &style)
{
    // The id is used as an index unchecked, so it must be one of the enumerators. Unlike the pen
    // and staple colours, a style is announced even when nothing differs.
    m_styles[size_t(id)] = style;
    Q_EMIT lookChanged();
}

void PlsqlLexerDefinition::setKeywordCase(std::optional<KeywordCase> keywordCase)
{
    m_keywordCase = keywordCase;
    Q_EMIT lookChanged();
}

void PlsqlLexerDefinition::setFont(const QFont &font)
{
    m_font = font;
    Q_EMIT lookChanged();
}

void PlsqlLexerDefinition::analysisChanged()
{
    // Raised before the signal, so a slot that reads revision() already sees the new number.
    ++m_revision;
    Q_EMIT changed();
}
