#pragma once

#include <QStringView>
#include <QtGlobal>

// Token kinds of the PL/SQL analysis, numbered as editors and the code assistant know them.
enum class TokenKind : quint8 {
    Unknown = 0,
    Comment = 1,
    Keyword = 2, // "Keywords PLSQL"
    Symbol = 3,
    String = 4,
    Integer = 5,
    Float = 6,
    Identifier = 7,
    DataType = 8,
};

// The words the block rules look for; every other word is `Other`.
enum class BlockWord : quint8 {
    Other,
    After, All, Alter, As, Before, Begin, Body, Case, Constant, Create, Cursor, Declare, Delete, Drop, End,
    Exception, First, Function, If, In, Insert, Intersect, Into, Is, Loop, Merge, Minus, Nocopy, Only, Or,
    Out, Package, Procedure, Ref, Rename, Replace, Select, Set, Start, Timestamp, Trigger, Truncate, Type,
    Union, Update, With,
};

// One token: characters [start, start + length) of the analysed text (UTF-16 offsets).
struct PlsqlToken
{
    int start = 0;
    int length = 0;
    TokenKind kind = TokenKind::Unknown;
    BlockWord word = BlockWord::Other; // set for words, whatever their kind

    int end() const { return start + length; }
    QStringView textIn(QStringView text) const { return text.mid(start, length); }
};
