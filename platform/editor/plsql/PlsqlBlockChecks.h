#pragma once

#include "platform/editor/plsql/PlsqlBlockRules.h"

class PlsqlLexerDefinition;

// The block checks that decide what the rule language cannot: each answers whether the rule's
// match at `refIdx` stands.

// "PL/SQL Reserved words": a word written right after a dot (t.date) is a name, not a reserved word.
bool SyntAnalyzerPLSQLBlockRules0BlockCheck(const BlockCheck &check);
// "function end ;": the ";" closes a routine only when the routine has no body (a specification
// entry or a forward declaration).
bool SyntAnalyzerPLSQLBlockRules19BlockCheck(const BlockCheck &check);
// "Select": no statement block for a sub-query, a set-operator branch, a trigger's timing clause,
// START WITH or a TIMESTAMP literal, comments in between or not.
bool SyntAnalyzerPLSQLBlockRulesSelectBlockCheck(const BlockCheck &check);
// "variable": a declaration starts only after a declaration, in a parameter list, or after IS or
// DECLARE, and a user type name must be followed by what ends a declaration's type.
bool SyntAnalyzerPLSQLBlockRulesVariableBlockCheck(const BlockCheck &check);

// Attaches the four checks to their rules.
void attachStandardBlockChecks(PlsqlLexerDefinition &definition);
