#pragma once

#include "editors/ddl/DdlScript.h"

#include <QString>
#include <optional>

class OracleSession;

// Directories and libraries: one CREATE OR REPLACE each, with their path as a string literal. Names
// come in their written (SQL) form.
QList<DdlBlock> DirectoryScript(const QString &name, const QString &path, bool isNew);
QList<DdlBlock> LibraryScript(const QString &owner, const QString &name, const QString &path, bool isNew);

// The stored path (safe on a worker); none when there is no such object. Names in their written form.
std::optional<QString> ReadDirectoryPath(OracleSession &session, const QString &name);
std::optional<QString> ReadLibraryPath(OracleSession &session, const QString &owner, const QString &name);

// The DDL of an existing directory or library as its editor writes it, read on the main session; empty
// when there is none. Names in their written form.
QString DirectoryDdl(const QString &name);
QString LibraryDdl(const QString &owner, const QString &name);
