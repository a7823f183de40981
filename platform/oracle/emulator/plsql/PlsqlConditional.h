#pragma once

#include <QString>

namespace plsql {

// What the inquiry directives of one compilation read.
struct CompilationContext
{
    QString unitOwner; // empty in an anonymous block
    QString unitName;
    QString unitType;  // "PROCEDURE", "PACKAGE BODY", "ANONYMOUS BLOCK", ...
    QString ccflags;   // the session's PLSQL_CCFLAGS: "name:value, ..."
};

// The source as conditional compilation leaves it: the branches not taken and the directives
// blanked out (lines keep their numbers and columns), inquiry directives ($$NAME) and the constants
// of DBMS_DB_VERSION replaced by their values. An active $ERROR raises PLS-00179 at its place.
QString preprocessedSource(const QString &source, const CompilationContext &context);

} // namespace plsql
