#pragma once

#include "platform/oracle/sql/SqlToken.h"

// What a statement is, from its leading words.
struct StatementKind
{
    enum Family {
        Query,       // SELECT, WITH
        Dml,         // INSERT, UPDATE, DELETE, MERGE
        Plsql,       // anonymous block, CALL
        Transaction, // COMMIT, ROLLBACK, SAVEPOINT, SET TRANSACTION
        Ddl,         // CREATE, ALTER, DROP, TRUNCATE, COMMENT, RENAME, GRANT, REVOKE
        Session,     // ALTER SESSION, ALTER SYSTEM
        Other,
    };

    Family family = Other;
    int sqlFunctionCode = 0; // the Oracle call interface's code: 3 INSERT, 4 SELECT, ...
    // For CREATE/ALTER/DROP: the object type words, e.g. "TABLE", "PACKAGE BODY", "SYNONYM".
    QString objectType;
    // Index of the first token after the object type words (the object's name for DDL).
    int nameIndex = 0;
    bool orReplace = false;
    bool isPublic = false;
};

StatementKind classifyStatement(const SqlTokens &significant);
// The server's command number of a statement (V$SESSION.COMMAND, V$SQL.COMMAND_TYPE) from its SQL
// function code, which numbers some statements otherwise.
int commandTypeOf(int sqlFunctionCode);
