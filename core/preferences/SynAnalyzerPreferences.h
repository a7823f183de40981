#pragma once

class PlsqlLexerDefinition;
class SettingsStore;

// The Syntax Highlighting preferences into the shared PL/SQL lexer: keyword case, the token styles,
// the plain-text colour of styles "Default" and "Identifier", user regions, the function separator
// and the block staples. Every editor that shows the lexer restyles.
void LoadSynAnalyzerPreferences(PlsqlLexerDefinition &SyntAnalyzerPLSQL, const SettingsStore &settings);
