/*
 * Copies the highlighting preferences into a PL/SQL lexer. Most values come ready-made from
 * highlightPreferences; the plain-text colour and the staple colours are read straight from the
 * settings store. The order counts for the styles: token styles go in first, then the plain-text
 * colour is laid over two of them.
 */
#include "core/preferences/SynAnalyzerPreferences.h"

#include "core/preferences/HighlightPreferences.h"
#include "core/settings/SettingsStore.h"
#include "platform/editor/plsql/PlsqlLexerDefinition.h"

void LoadSynAnalyzerPreferences(PlsqlLexerDefinition &SyntAnalyzerPLSQL, const SettingsStore &settings)
{
    const HighlightPreferences prefs = highlightPreferences(settings);
    // Without a stored choice the lexer keeps the keyword case it has.
    if (prefs.keywordCase) // both enums list the cases in the preference's item order
        SyntAnalyzerPLSQL.setKeywordCase(KeywordCase(int(*prefs.keywordCase)));

    for (const HighlightPreferences::TokenStyle &token : prefs.tokenStyles) {
        const auto id = LexerStyleId(token.style);
        // The current style is fetched, changed and set back, so attributes not assigned here
        // survive.
        LexerStyle style = SyntAnalyzerPLSQL.style(id);
        style.enabled = token.enabled;
        style.color = token.color;
        style.background = token.background;
        style.bold = token.bold;
        style.italic = token.italic;
        SyntAnalyzerPLSQL.setStyle(id, style);
    }
    // This follows the token loop so that the plain-text colour wins even if that loop also set
    // one of these two styles; their other attributes stay.
    const QColor plainText = settings.color(QStringLiteral("PanelEditorFontColor"));
    for (LexerStyleId id : {LexerStyleId::Default, LexerStyleId::Identifier}) {
        LexerStyle style = SyntAnalyzerPLSQL.style(id);
        style.color = plainText;
        SyntAnalyzerPLSQL.setStyle(id, style);
    }

    SyntAnalyzerPLSQL.setRuleEnabled(BlockRuleKind::UserRegion, prefs.userRegions);
    SyntAnalyzerPLSQL.setRuleEnabled(BlockRuleKind::FunctionSeparator, prefs.functionSeparator);
    SyntAnalyzerPLSQL.setRulePen(BlockRuleKind::FunctionSeparator,
                                 {true, prefs.functionSeparatorColor.value_or(LexerLook::kSeparatorGrey),
                                  prefs.functionSeparatorWidth, prefs.functionSeparatorStyle});
    const std::pair<BlockRuleKind, bool> staples[] = {{BlockRuleKind::IfStart, prefs.ifStaples},
                                                      {BlockRuleKind::LoopStart, prefs.loopStaples},
                                                      {BlockRuleKind::CursorStart, prefs.cursorStaples}};
    // The pens carry no colour of their own; the list set below supplies the staple colours.
    for (const auto &[kind, draws] : staples)
        SyntAnalyzerPLSQL.setRulePen(kind, {draws, {}, prefs.stapleWidth, Qt::SolidLine});
    QList<QColor> lineColors;
    // The panels are read in ascending number, so the colour of panel 1 is the first entry in the
    // list and that of panel 7 the last.
    for (int panel = 1; panel <= 7; ++panel)
        lineColors.append(settings.color(QStringLiteral("PanelColorUISHLC%1").arg(panel)));
    SyntAnalyzerPLSQL.setStapleColors(lineColors);
}
