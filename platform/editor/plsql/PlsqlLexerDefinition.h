#pragma once

#include "platform/editor/plsql/PlsqlBlockRules.h"
#include "platform/editor/plsql/PlsqlWords.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <array>
#include <deque>
#include <memory>
#include <optional>

// The look of one style of the PL/SQL lexer.
struct LexerStyle
{
    QColor color;
    std::optional<QColor> background; // none: the editor's paper
    bool bold = false;
    bool italic = false;
    bool enabled = true; // a disabled style draws as the default style
};

// The styles by number, as the preferences name them.
enum class LexerStyleId : int {
    Default = 0, ReservedWord = 1, DataType = 2, Identifier = 3, String = 4, Comment = 5, Symbol = 6, Number = 7,
};
constexpr int kLexerStyleCount = 8;

enum class KeywordCase { Unchanged, Upper, Lower, Toggle, Capitalize };

LexerStyleId styleOfKind(TokenKind kind);

// The one PL/SQL lexer definition every editor shares (held by the session data module): the words,
// the block rules with their hooks, and the styles. Changing what the analysis depends on (words,
// hooks, enabled rules) raises `revision` and emits `changed`; changing only the look emits
// `lookChanged`. GUI thread only.
class PlsqlLexerDefinition : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFullRefreshSize = 5000;

    explicit PlsqlLexerDefinition(std::shared_ptr<const PlsqlWords> words, QObject *parent = nullptr);

    const PlsqlWords &words() const { return *m_words; }
    void setWords(std::shared_ptr<const PlsqlWords> words);

    // Rules in their fixed order; the first is "PL/SQL Reserved words".
    const std::deque<BlockRule> &rules() const { return m_rules; }
    const BlockRule *rule(QStringView name) const; // by name, without regard to case; nullptr when none
    const BlockRule &rule(BlockRuleKind kind) const;

    // Attaches a block check to the named rule (replacing its previous one); false when no such rule.
    bool setBlockCheck(QStringView ruleName, BlockCheckHandler handler);
    void setRuleEnabled(BlockRuleKind kind, bool enabled);
    void setRulePen(BlockRuleKind kind, const RulePen &pen);
    // The colours of block staples by nesting level, taken in turn; none: the rule's pen colour.
    const QList<QColor> &stapleColors() const { return m_stapleColors; }
    void setStapleColors(const QList<QColor> &colors);

    const LexerStyle &style(LexerStyleId id) const { return m_styles[size_t(id)]; }
    void setStyle(LexerStyleId id, const LexerStyle &style);
    std::optional<KeywordCase> keywordCase() const { return m_keywordCase; }
    void setKeywordCase(std::optional<KeywordCase> keywordCase);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);

    quint64 revision() const { return m_revision; }

Q_SIGNALS:
    void changed();
    void lookChanged();

private:
    BlockRule &ruleOf(BlockRuleKind kind);
    void analysisChanged();

    std::shared_ptr<const PlsqlWords> m_words;
    std::deque<BlockRule> m_rules;
    std::array<LexerStyle, kLexerStyleCount> m_styles;
    std::optional<KeywordCase> m_keywordCase;
    QList<QColor> m_stapleColors;
    QFont m_font;
    quint64 m_revision = 1;
};

// The texts of the fixed styles the editors paint with besides the token styles.
namespace LexerLook {
inline const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
inline const QColor kMaroon(0x80, 0x00, 0x00);
inline const QColor kNavy(0x00, 0x00, 0x80);
inline const QColor kTeal(0x00, 0x80, 0x80);
inline const QColor kSeparatorGrey(0x80, 0x80, 0x80);
} // namespace LexerLook
