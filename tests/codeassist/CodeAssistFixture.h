#pragma once

#include "core/services/SessionServices.h"
#include "tests/platform/editor/PlsqlFixture.h"

#include <gtest/gtest.h>

// A text with the caret marked by "<|>", and its analysis by the program's lexer definition and
// block checks; the main session counts as connected as SCOTT.
class CodeAssistFixture : public ::testing::Test
{
protected:
    class ConnectedSession : public SessionServices
    {
    public:
        QString User() const override { return QStringLiteral("SCOTT"); }
        bool Connected() const override { return true; }
        void ClearCasheUserObjects() override {}
    };

    void SetUp() override { MainSession::install(std::make_unique<ConnectedSession>()); }
    void TearDown() override { MainSession::install(nullptr); }

    // Analyses the text; returns the caret's offset (0 without a marker).
    int load(const QString &markedText)
    {
        const qsizetype caret = markedText.indexOf(QLatin1String("<|>"));
        QString text = markedText;
        if (caret >= 0)
            text.remove(caret, 3);
        analysis.setText(text);
        return caret < 0 ? 0 : int(caret);
    }

    PlsqlFixture lexer;
    PlsqlAnalysis analysis{lexer.definition};
};
