#pragma once

#include "core/services/ServiceSlot.h"

class PlsqlLexerDefinition;

// The shared PL/SQL lexer of the session data module (`DM.SyntAnalyzerPLSQL`), for editors below the
// shell such as the preferences' demo editor.
class SharedLexers
{
public:
    virtual ~SharedLexers() = default;
    virtual PlsqlLexerDefinition *SyntAnalyzerPLSQL() = 0; // nullptr while there is none
};

class NullSharedLexers : public SharedLexers
{
public:
    PlsqlLexerDefinition *SyntAnalyzerPLSQL() override { return nullptr; }
};

using SharedLexersSlot = ServiceSlot<SharedLexers, NullSharedLexers>;
