#pragma once

#include <QList>
#include <QStringList>

struct DdlContext;

// One statement of a generated script: its lines, without a terminator, and how it ends.
struct DdlStatement
{
    enum class End { Ddl, Dml, PlsqlBlock };
    QStringList lines;
    End end = End::Ddl;
};

// A commented group of statements ("-- Create sequence" and its CREATE).
struct DdlBlock
{
    QString comment; // without "-- "; none when empty
    QList<DdlStatement> statements;
};

// The script of the blocks, lines ended by CR LF: each statement's trailing blanks cut and its
// terminator appended (the DDL or DML terminator of the context; a PL/SQL block gets a "/" line).
QString RenderDdl(const QList<DdlBlock> &blocks, const DdlContext &context);
