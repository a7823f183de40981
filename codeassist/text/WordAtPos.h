#pragma once

#include <QString>

// The word around a position of one line. Positions are 1-based; a position outside the line gives
// an empty word.

// The identifier-like word at APos of Line (Len its length), with its first and last position.
// A caret on "(" reads the word after it, on ")" or "." the word before it. Start and Stop stay as
// the caller had them when the position is outside the line.
QString GetTextAtPos(const QString &Line, int APos, int Len, int &Start, int &Stop);

// The dotted, possibly double-quoted name at APos (owner.name, owner.package.member, "a"."b");
// with ACanLikeCollection a directly following parenthesised part (a collection index) is taken
// too and ends the name.
QString GetFullWordFromText(const QString &pLine, int APos, bool ACanLikeCollection);
