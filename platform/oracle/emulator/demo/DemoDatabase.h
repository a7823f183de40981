#pragma once

// demo/: the Demo sample schema, made through the driver as a client would make it. The top layer.

#include "platform/oracle/driver/ConnectParams.h"

#include <QString>
#include <memory>

class EmulatorDatabase;

// The built-in "Demo" database: a small company schema (locations, departments, jobs, about
// 10,000 employees made deterministically, a project-task tree, documents with LOBs, a table with a
// mixed-case quoted name) with views (one invalid), a sequence, packages, stand-alone routines, a
// trigger, a synonym, comments and one invalid procedure, and a second schema SALES (a table, a view
// on DEMO.EMPLOYEES, a public synonym, a disabled trigger, grants both ways), so that every window
// can be tried without an Oracle server.
namespace DemoDatabase {

// The server name a logon uses to reach it, and its schema.
inline constexpr auto ServerName = "Demo";
inline constexpr auto UserName = "DEMO";
// A second schema with objects of its own (its account is locked).
inline constexpr auto SecondUserName = "SALES";
// The file it is kept in, in the program's settings folder.
inline constexpr auto FileName = "Demo.sqlite";
inline constexpr int EmployeeCount = 10000;

// The database kept in `path`, filled on first use so that changes persist between runs; the
// demo user gets `password` when the file is made. Raises OracleError when the file is damaged
// (it is then left as it is).
std::shared_ptr<EmulatorDatabase> open(const QString &path, const QString &password);

// A fresh demo database in memory, for tests.
std::shared_ptr<EmulatorDatabase> createInMemory(const QString &password);

// The logon of the demo user through the emulator driver.
ConnectParams logonParams(const QString &password);

} // namespace DemoDatabase
