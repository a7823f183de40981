/*
 * Refines rule matches by looking at the tokens around them, where true keeps the match and false
 * refuses it. The checks hold no state and read nothing but the BlockCheck they are given, so the
 * same tokens give the same answer. attachStandardBlockChecks hooks them into a definition by rule
 * name.
 */
#include "platform/editor/plsql/PlsqlBlockChecks.h"

#include "platform/editor/plsql/PlsqlLexerDefinition.h"

bool SyntAnalyzerPLSQLBlockRules0BlockCheck(const BlockCheck &check)
{
    const int i = check.refIdx;
    if (i <= 0)
        return true;
    // Only a dot that touches the word counts. In "t.date" the dot ends at offset 2, where "date"
    // starts, so the match is refused; in "t. date" the offsets are 2 and 3 and it stands.
    const PlsqlToken &dot = check.tokens[size_t(i - 1)];
    return !(check.tokenText(i - 1) == u"." && dot.end() == check.tokens[size_t(i)].start);
}

bool SyntAnalyzerPLSQLBlockRules19BlockCheck(const BlockCheck &check)
{
    if (check.refIdx <= 0)
        return true;
    // Walks back from two tokens before the match, passing over the one directly in front of it.
    // For "procedure p ;" the first token looked at is "procedure", which accepts; for "end p ;"
    // it is "end", which refuses.
    for (int i = check.refIdx - 2; i > 1; --i) {
        if (check.is(i, u"procedure") || check.is(i, u"function"))
            return true;
        for (QStringView stop : {u"end", u"if", u"case", u";", u"is", u"as", u"begin"}) {
            if (check.is(i, stop))
                return false;
        }
    }
    return true;
}

bool SyntAnalyzerPLSQLBlockRulesSelectBlockCheck(const BlockCheck &check)
{
    if (check.refIdx <= 0)
        return true;
    int i = check.refIdx - 1;
    while (i > 0 && check.kind(i) == TokenKind::Comment)
        --i;
    if (check.kind(i) == TokenKind::Comment)
        return true;
    const QStringView before = check.tokenText(i);
    if (before == u"(" || before == u")" || before == u"TIMESTAMP")
        return false;
    for (QStringView word : {u"after", u"all", u"before", u"intersect", u"minus", u"or", u"start", u"union"}) {
        if (check.is(i, word))
            return false;
    }
    return true;
}

bool SyntAnalyzerPLSQLBlockRulesVariableBlockCheck(const BlockCheck &check)
{
    const int n = check.count();
    const int ref = check.refIdx;
    // The match needs one token before it and three after it.
    if (ref < 1 || ref + 3 >= n)
        return false;

    int before = ref - 1;
    while (before > 0 && check.kind(before) == TokenKind::Comment)
        --before;
    if (check.kind(before) == TokenKind::Symbol) {
        const QStringView symbol = check.tokenText(before);
        if (symbol != u";" && symbol != u"," && symbol != u"(")
            return false;
    } else if (check.kind(before) == TokenKind::Keyword) {
        if (!check.is(before, u"is") && !check.is(before, u"declare"))
            return false;
    } else {
        return false;
    }

    if (check.kind(ref + 1) != TokenKind::Identifier)
        return true; // a built-in type, IN, OUT or NOCOPY

    // A user type name: identifiers joined by dots, then what ends a declaration's type.
    int after = ref + 1;
    // For "total hr.emp.sal%type;" the walk passes "hr.emp.sal" and stops at "%", which must then
    // be followed by TYPE or ROWTYPE. A default value stops it at the ":" of ":=".
    while (after < n && (check.kind(after) == TokenKind::Identifier || check.tokenText(after) == u"."))
        ++after;
    if (after >= n || check.kind(after) != TokenKind::Symbol)
        return false;
    const QStringView symbol = check.tokenText(after);
    if (symbol == u"%" && after + 1 < n && !check.is(after + 1, u"type") && !check.is(after + 1, u"rowtype"))
        return false;
    return symbol == u";" || symbol == u"," || symbol == u")" || symbol == u"%" || symbol == u":";
}

void attachStandardBlockChecks(PlsqlLexerDefinition &definition)
{
    // Each call raises the definition's revision and emits changed, so a fresh definition goes
    // from revision 1 to 5.
    definition.setBlockCheck(definition.rules().front().name, SyntAnalyzerPLSQLBlockRules0BlockCheck);
    definition.setBlockCheck(u"function end ;", SyntAnalyzerPLSQLBlockRules19BlockCheck);
    definition.setBlockCheck(u"Select", SyntAnalyzerPLSQLBlockRulesSelectBlockCheck);
    definition.setBlockCheck(u"variable", SyntAnalyzerPLSQLBlockRulesVariableBlockCheck);
}
