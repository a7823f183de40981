#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Kinds of lexemes; the order groups comparisons (ltEqual..ltNotEqual) and arithmetic (ltPlus..ltPower).
enum TLexemeType {
    ltUnknow,
    ltOr,
    ltAnd,
    ltEqual,
    ltLess,
    ltGreater,
    ltLessOrEqual,
    ltGreaterOrEqual,
    ltNotEqual,
    ltStringConcat,
    ltPlus,
    ltMinus,
    ltAsterisk,
    ltSlash,
    ltPower,
    ltNot,
    ltLeftBracket,
    ltRightBracket,
    ltTrue,
    ltFalse,
    ltIsNull,
    ltIsNotNull,
    ltNumber,
    ltString,
    ltNull,
    ltLike,
    ltIn,
    ltBetween,
    ltComma,
    ltVariable,
    ltOracleFunction,
    ltUserFunction
};

// One lexeme; a result carries its left operand's position.
struct TLexemWj
{
    TLexemeType LexemeType = ltUnknow;
    int Pos = 0; // 1-based, in the cleaned text
    QString Lexeme;
    int Weight = 0;
    int Level = 0;
};

// Supplies a variable's value as text ("NULL" for a null).
using TGetVariableValueFromScript = std::function<void(const QString &VariableName, const QString &pFormat, QString &Res)>;

// A small evaluator of PL/SQL-like expressions: the text is cut into lexemes with bracket levels and
// operator weights, then one operation at a time is performed on the deepest, heaviest part of the
// list until one lexeme is left. Unexpected characters, missing operands, division by zero and
// overflow raise `Error`; an expression that merely does not reduce makes the calculation fail.
class TExprWj
{
public:
    void ParseExpr(const QString &text);
    void SetParams();
    bool CalculateSlide();
    bool CalculateFullExpr();

    const std::vector<TLexemWj> &LexListWj() const { return m_lexemes; }
    TGetVariableValueFromScript pGetVariableValueFromScript;

private:
    void ExtractLexeme(const QString &text, int &pos);
    void Number(const QString &text, int &pos);
    void GetString(const QString &text, int &pos);
    void Word(const QString &text, int &pos);
    void PutLexeme(TLexemeType type, int pos, const QString &text);
    void MinusLevel();
    bool ClearBrackets(int index);
    void ClearBracketsAll();
    bool ExecuteOperation(int index);
    void ReplaceVariables(TLexemWj &lexeme) const;
    // The operands a binary operator reads; raises when one is missing.
    void requireOperands(int index, bool left, bool right) const;
    void merge(int index, TLexemeType type, const QString &text);

    std::vector<TLexemWj> m_lexemes;
};

// The whole number `s` reduces to; nothing for a fraction, a boolean, a string or an empty text.
// Evaluation errors pass through.
std::optional<qint64> CalculateExpr(const QString &s);

// The text without "--" line comments and "/* */" blocks.
QString DeleteComments(const QString &sql);
// LIKE with "%" and "_", no escape character.
bool IsLike(const QString &SourceStr, const QString &LikeExpr, bool IgnoreCase);
// Text to a number by the user's locale, else with "." read as the locale's decimal separator.
long double StrToFloatWithDot(const QString &text);
bool TryStrToFloatWithDot(const QString &text, long double &value);
