#pragma once

#include "platform/editor/plsql/PlsqlAnalysis.h"

class PlsqlLexerDefinition;

// An editor that is never shown: a PL/SQL text analysed off screen by the program's lexer, read
// through its ranges and tokens. Made, filled and dropped by its user.
class TFrmSynMemoOnly
{
public:
    explicit TFrmSynMemoOnly(const PlsqlLexerDefinition &definition)
        : SynMemo1(definition)
    {
    }

    // Puts the text in and analyses it completely.
    void load(const QString &text)
    {
        SynMemo1.setText(text);
        SynMemo1.complete();
    }

    PlsqlAnalysis SynMemo1;
};
