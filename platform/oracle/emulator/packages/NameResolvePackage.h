#pragma once

class EmulatorDatabase;

// DBMS_UTILITY.NAME_RESOLVE: a written name ("name", "schema.name", "package.member",
// "schema.package.member", each with an optional "@link") resolved in one context, following synonyms.
// Contexts: 1 PL/SQL units, 2 tables, views and sequences, 3 triggers, 7 types, 9 indexes; others
// (Java) find nothing. Part-1 types as Oracle numbers them: 1 index, 2 table, 4 view, 6 sequence,
// 7 procedure, 8 function, 9 package, 12 trigger, 13 type.
void registerNameResolvePackage(EmulatorDatabase &database);
