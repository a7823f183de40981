#pragma once

#include <QString>

// Searching and replacing words in statement texts. Positions are 1-based.

// The search text as a LIKE pattern that matches it literally: "\", "%" and "_" escaped with "\". The pattern
// is bound, never inlined, and the condition carries LikeEscapeClause: "col like :pattern escape '\'".
QString PrepareFindTextForEscape(const QString &text_for_find);
inline constexpr QStringView LikeEscapeClause = u" escape '\\'";

// AFromText replaced as a whole word, without regard to case; a dot after a word is no word end.
QString StrictReplaceForQuery(const QString &AText, const QString &AFromText, const QString &AToText);

// True when SubStr occurs at the start of Source or right after a character that is not an identifier character.
bool ExistWordWithStartText(const QString &Source, const QString &SubStr);

// Position of the first occurrence at or after StartFrom, -1 when none. Whole words are bounded by characters
// other than A to Z, a to z, 0 to 9, "_" and "$".
int FindText(const QString &Source, const QString &SubStr, bool CaseSensitive, bool Wholeword, int StartFrom = 1);

// Start of the last occurrence of SubStr that ends at or before Offset (an offset past the end means the end);
// 0 when none.
int PosToLeft(const QString &SubStr, const QString &s, int Offset);

// Position of the n_count-th occurrence after StartPos, -1 when there are fewer; StartPos for n_count below 1.
int InStr(const QString &Str, const QString &SubStr, int StartPos, int n_count);

// From AStartPos, after blanks, the run of ASCII letters (looking at 500 characters at most).
QString GetWordEngAtWj(const QString &str, int AStartPos);

// From AStartPos, after blanks, a bind or dotted variable name: ASCII letters, digits, "_", "$", "#", "." and ":".
QString GetVariableAtWj(const QString &str, int AStartPos);
