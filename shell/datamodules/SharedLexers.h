#pragma once

class PlsqlLexerDefinition;
class QObject;

// The PL/SQL lexer every editor shares: the program's reserved words and data types with the
// standard block checks attached, owned by `parent`.
PlsqlLexerDefinition *createSyntAnalyzerPLSQL(QObject *parent);

// Offers it to the layers below the shell (the preferences' demo editor) until it goes.
void offerSharedLexer(PlsqlLexerDefinition *SyntAnalyzerPLSQL);
