#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Comments, first words and small rewrites of statement texts.

// The text as an SQL string literal: in single quotes, its quotes doubled.
QString SqlStringLiteral(const QString &text);

// The tuples as IN lists of string literals, "('A','B'),('C','D')", at most `limit` tuples a list: the
// server refuses an IN list of more than 1,000 entries.
QStringList SqlTupleLists(const QList<QStringList> &tuples, qsizetype limit = 1000);

// Every line cut before its first "--" outside quoted text. The quote state carries over line breaks, so a
// "--" inside a literal that spans lines is kept.
QString Delete__Comments(const QString &sql);

// The text without leading blanks, line breaks, "--" lines and "/* ... */" blocks. An unclosed leading
// "/*" comments out the whole rest, which gives the empty text.
QString DeleteCommentsLeft(const QString &sql);
// How many characters at the text's start DeleteCommentsLeft drops.
qsizetype LeadingCommentsLength(QStringView sql);

// The first ten characters of the command, lower case, after leading comments, blanks and "(".
QString GetClearCmd(const QString &cmd);

// True when AText is longer than AWord, starts with it (case-sensitive) and a statement separator follows.
bool IsFirstWord(const QString &AText, const QString &AWord);

bool cmdIsSelect(QStringView cmd);
bool cmdForInitTransaction(const QString &cmd);
bool cmdIsCreateOrDrop(const QString &cmd);

// After leading blanks, the text up to the first separator; dots and double quotes stay in the word.
QString GetFirstWordWithDots(const QString &AText);

// s with ";" appended unless it is empty or ends with ";" or "/".
QString EndCommand(const QString &s);

// The right-trimmed command without a final ";" or "/"; other commands unchanged.
QString FixSelectEnd(const QString &cmd);

// A SELECT ... INTO ... FROM with its INTO (or BULK COLLECT INTO) clause commented out, so that it runs as a
// query; any other text unchanged.
QString CommentInto(const QString &SQL);

// An optimizer hint typed with or without its comment marks, written as "/*+ hint */ "; empty stays empty.
QString GetHintsStr(const QString &s);
