/*
 * Finds the ends of a dotted name by walking a token list outward from one token, two entries at a
 * time. TokenIndexAt turns a character offset into the index that the walks start from. The editor
 * overloads tokenize the whole text again on each call, so an index holds only while the text
 * stays the same.
 */
#include "core/editor/DottedNames.h"

#include "platform/editor/Scintilla.h"

namespace {

bool isDot(const SqlTokens &tokens, int index)
{
    return tokens.at(index).isOperator(QLatin1StringView("."));
}

bool inRange(const SqlTokens &tokens, int index)
{
    return index >= 0 && index < tokens.size();
}

} // namespace

SqlTokens EditorTokens(const QsciScintilla &SynMemo)
{
    return significantTokens(tokenizeSql(SynMemo.text()));
}

int TokenIndexAt(const SqlTokens &tokens, int offset)
{
    for (int index = 0; index < tokens.size(); ++index) {
        const SqlToken &token = tokens.at(index);
        // The tokens are in text order, so one that starts past the offset proves the offset lies
        // in a gap.
        if (offset < token.offset)
            break;
        if (offset < token.offset + token.text.size())
            return index;
    }
    return -1;
}

int GetLeftTokenInd(const SqlTokens &tokens, int CurrentIndex)
{
    if (!inRange(tokens, CurrentIndex))
        return CurrentIndex;
    int index = CurrentIndex;
    // With a . b . c as tokens 0 to 4, index 4 goes to 2 and then to 0.
    while (index >= 2 && isDot(tokens, index - 1))
        index -= 2;
    return index;
}

int GetRightTokenInd(const SqlTokens &tokens, int CurrentIndex)
{
    if (!inRange(tokens, CurrentIndex))
        return CurrentIndex;
    int index = CurrentIndex;
    while (index + 2 < tokens.size() && isDot(tokens, index + 1))
        index += 2;
    return index;
}

int GetLeftTokenInd(const QsciScintilla &SynMemo, int CurrentIndex)
{
    return GetLeftTokenInd(EditorTokens(SynMemo), CurrentIndex);
}

int GetRightTokenInd(const QsciScintilla &SynMemo, int CurrentIndex)
{
    return GetRightTokenInd(EditorTokens(SynMemo), CurrentIndex);
}
