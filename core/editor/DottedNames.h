#pragma once

#include "platform/oracle/sql/SqlToken.h"

class QsciScintilla;

// Token indexes count the significant tokens of an editor's text (blanks and comments left out),
// so that "a . b" and "a/*x*/.b" are dotted names as much as "a.b".

// The editor's text as significant tokens; offsets are in characters.
SqlTokens EditorTokens(const QsciScintilla &SynMemo);
// The index of the token that covers the character offset; -1 when it falls on a blank or comment.
int TokenIndexAt(const SqlTokens &tokens, int offset);

// The first token of the dotted name (a.b.c) that holds token CurrentIndex: while the token before
// is "." and one precedes that dot, step back by two. An index outside the list comes back as it is.
int GetLeftTokenInd(const SqlTokens &tokens, int CurrentIndex);
// The last token of that name: while the token after is "." and one follows that dot, step forward by two.
int GetRightTokenInd(const SqlTokens &tokens, int CurrentIndex);

int GetLeftTokenInd(const QsciScintilla &SynMemo, int CurrentIndex);
int GetRightTokenInd(const QsciScintilla &SynMemo, int CurrentIndex);
