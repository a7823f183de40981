#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

// One lexical token of an Oracle SQL or PL/SQL text.
struct SqlToken
{
    enum Kind {
        Word,         // identifier or keyword, unquoted
        QuotedName,   // "Identifier"
        String,       // 'text', N'text' or q'[text]'
        Number,
        Bind,         // :name or :1
        Operator,     // punctuation and operators, incl. || := => (+)
        Space,        // blanks and comments, kept so that the text can be rebuilt
    };

    Kind kind = Space;
    QString text;   // exactly as written
    int offset = 0; // 0-based character offset in the source text
    // False for a string, quoted name or comment that the text ends inside.
    bool terminated = true;

    bool isWord(QLatin1StringView word) const
    {
        return kind == Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isAnyWord(std::initializer_list<const char *> words) const
    {
        for (const char *word : words) {
            if (isWord(QLatin1StringView(word)))
                return true;
        }
        return false;
    }
    bool isOperator(QLatin1StringView op) const { return kind == Operator && text == op; }
    bool isName() const { return kind == Word || kind == QuotedName; }
    // Upper-cased for words, the name without quotes for quoted names.
    QString name() const;
    // The value of a string literal, quotes removed and doubled quotes undone.
    QString stringValue() const;
};

// Moved in memory as bytes: a list of millions of tokens grows without moving them one by one.
Q_DECLARE_TYPEINFO(SqlToken, Q_RELOCATABLE_TYPE);

using SqlTokens = QList<SqlToken>;

// Whether tokens[pos] exists and is the given word.
inline bool isWordAt(const SqlTokens &tokens, qsizetype pos, const char *word)
{
    return pos >= 0 && pos < tokens.size() && tokens.at(pos).isWord(QLatin1StringView(word));
}

// Splits text into tokens; an unterminated string, name or comment runs to the end of the text and
// is marked so.
SqlTokens tokenizeSql(const QString &text);

// The tokens without blanks and comments.
SqlTokens significantTokens(const SqlTokens &tokens);
// The first `count` significant tokens of `text`: what it is, without reading all of it.
SqlTokens leadingTokens(const QString &text, int count);
