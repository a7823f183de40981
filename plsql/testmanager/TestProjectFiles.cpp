#include "plsql/testmanager/TestProjectFiles.h"

#include "core/data/TMemTableEhHelper.h"
#include "core/errors/Error.h"
#include "platform/data/MemTable.h"
#include "plsql/testmanager/TestProject.h"

#include <QFileInfo>

namespace {

void addFields(MemTable &table, std::initializer_list<FieldDef> fields)
{
    for (const FieldDef &def : fields)
        table.addField(def);
    table.open();
}

void defineElements(MemTable &table)
{
    addFields(table, {{QStringLiteral("ID"), FieldKind::Integer},
                      {QStringLiteral("ParentID"), FieldKind::Integer},
                      {QStringLiteral("Type"), FieldKind::Integer},
                      {QStringLiteral("ImgInd"), FieldKind::Integer},
                      {QStringLiteral("TestName"), FieldKind::String, 500},
                      {QStringLiteral("Description"), FieldKind::String, 3000},
                      {QStringLiteral("TestScript"), FieldKind::String, 1000},
                      {QStringLiteral("Enabled"), FieldKind::Boolean},
                      {QStringLiteral("NewSession"), FieldKind::Boolean},
                      {QStringLiteral("Performance"), FieldKind::Integer},
                      {QStringLiteral("ForDel"), FieldKind::Boolean},
                      {QStringLiteral("TestResult"), FieldKind::String, 15000}});
}

void defineVariables(MemTable &table)
{
    addFields(table, {{QStringLiteral("IDTest"), FieldKind::Integer},
                      {QStringLiteral("VarName"), FieldKind::String, 300},
                      {QStringLiteral("Global"), FieldKind::Boolean},
                      {QStringLiteral("InputValue"), FieldKind::String, 4000},
                      {QStringLiteral("OutputValue"), FieldKind::String, 4000}});
}

// A top-level folder has no parent: stored as null.
QVariant parentValue(qint64 parentId)
{
    return parentId == 0 ? QVariant() : QVariant(parentId);
}

QString textAt(const MemTable &table, int record, int field)
{
    return table.valueAt(record, field).toString();
}

} // namespace

namespace TestProjectFiles {

QString variablesFileName(const QString &projectFile)
{
    const QFileInfo file(projectFile);
    const QString suffix = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    return file.dir().filePath(file.completeBaseName() + QStringLiteral("_vars") + suffix);
}

void SaveProjectToFile(TestProject &project, const QString &projectFile)
{
    project.ClearResult();
    MemTable elements;
    defineElements(elements);
    for (const TestElement &e : project.elements())
        elements.appendRow({e.ID, parentValue(e.ParentID), e.Type, e.ImgInd, e.TestName, e.Description, e.TestScript,
                            e.Enabled, e.NewSession, e.Performance, e.ForDel, e.TestResult});
    MemTable variables;
    defineVariables(variables);
    for (const TestVariable &v : project.variables())
        variables.appendRow({v.IDTest, v.VarName, v.Global, v.InputValue, v.OutputValue});
    TMemTableEhHelper::SaveToXMLFile(elements, projectFile);
    TMemTableEhHelper::SaveToXMLFile(variables, variablesFileName(projectFile));
    project.setChanged(false);
}

void LoadProject(TestProject &project, const QString &projectFile)
{
    if (!QFileInfo::exists(projectFile))
        throw Error(QStringLiteral("File not found.\n%1").arg(projectFile));
    MemTable elements;
    defineElements(elements);
    TMemTableEhHelper::LoadFromXMLFile(elements, projectFile);
    MemTable variables;
    defineVariables(variables);
    TMemTableEhHelper::LoadFromXMLFile(variables, variablesFileName(projectFile));

    std::vector<TestElement> readElements;
    for (int r = 0; r < elements.recordCount(); ++r) {
        TestElement e;
        e.ID = elements.valueAt(r, 0).toLongLong();
        e.ParentID = elements.valueAt(r, 1).toLongLong();
        e.Type = elements.valueAt(r, 2).toInt() == TestElement::TestKind ? TestElement::TestKind : TestElement::FolderKind;
        e.ImgInd = elements.valueAt(r, 3).toInt();
        e.TestName = textAt(elements, r, 4);
        e.Description = textAt(elements, r, 5);
        e.TestScript = textAt(elements, r, 6);
        e.Enabled = elements.valueAt(r, 7).toBool();
        e.NewSession = elements.valueAt(r, 8).toBool();
        e.Performance = elements.valueAt(r, 9).toInt();
        e.ForDel = elements.valueAt(r, 10).toBool();
        e.TestResult = textAt(elements, r, 11);
        readElements.push_back(std::move(e));
    }
    std::vector<TestVariable> readVariables;
    for (int r = 0; r < variables.recordCount(); ++r)
        readVariables.push_back({variables.valueAt(r, 0).toLongLong(), textAt(variables, r, 1), variables.valueAt(r, 2).toBool(),
                                 textAt(variables, r, 3), textAt(variables, r, 4)});
    project.assign(std::move(readElements), std::move(readVariables));
}

} // namespace TestProjectFiles
