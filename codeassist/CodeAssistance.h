#pragma once

#include "shell/datamodules/WordResolver.h"

// Code assistance as the shell and the windows reach it through the `CodeAssist` slot: the text
// analysis around the caret on top of the dictionary word resolver.
class CodeAssistance : public DictionaryWordResolver
{
public:
    QString GetSyntaxMemoText(QsciScintilla &pSynMemo) override;
    QString GetFullWordFromText(const QString &pLine, int APos, bool ACanLikeCollection) override;
    bool IsAlias(QsciScintilla &CurrSynMemo, int APos, const QString &AToken, QString &TableName,
                 int &SelStart) override;
    bool IsLocalProcedure(QsciScintilla &CurrSynMemo, const QString &AToken, const QString &ATokenType, QString &AType,
                          int &SelStart) override;
    bool IsStrConstant(const QString &FromPackageOwner, const QString &str, QString &ConstValue) override;
    TOraObjectWj GetOraObjectWjFromScript(const QString &Text, bool ADopCheck) override;
    QString GetOnlySQLText(const QString &pS) override;
};

// Installs code assistance into the `CodeAssist` slot; the composition root calls it at start-up.
void registerCodeAssist();
