#pragma once

#include <QList>
#include <QStringList>

struct DdlContext;

// One statement of a generated script: its lines, without a terminator, and how it ends.
struct DdlStatement
{
    enum class End { Ddl, Dml, PlsqlBlock, None }; // None: lines that end nothing, such as a comment
    QStringList lines;
    End end = End::Ddl;
};

// A commented group of statements ("-- Create sequence" and its CREATE).
struct DdlBlock
{
    QString comment; // without "-- "; none when empty
    QList<DdlStatement> statements;
    bool blankBefore = false; // an empty line before the comment
    bool blankAfter = false;  // an empty line after the last statement
};

// The script of the blocks, lines ended by CR LF: each statement's trailing blanks cut and its
// terminator appended (the DDL or DML terminator of the context; a PL/SQL block gets a "/" line).
// A block without statements writes nothing, not even its comment.
QString RenderDdl(const QList<DdlBlock> &blocks, const DdlContext &context);
