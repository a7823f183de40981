#pragma once

#include <QString>

class TestProject;

// A project's two memory-table XML files: the tree in the project file (".tpg") and every test's
// variables in "<name>_vars.<extension>" beside it.
namespace TestProjectFiles {

QString variablesFileName(const QString &projectFile);
// Results are not stored: they are cleared first. Errors name the file.
void SaveProjectToFile(TestProject &project, const QString &projectFile);
// Reads both files; a missing variables file gives no variables. A damaged file raises an error
// naming it and leaves the project as it was.
void LoadProject(TestProject &project, const QString &projectFile);

} // namespace TestProjectFiles
