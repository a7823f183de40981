#pragma once

#include <QString>
#include <optional>
#include <vector>

// The images of the project tree, positions of the program's object image list.
namespace TestImages {
constexpr int Folder = 0;
constexpr int Test = 79;
constexpr int FolderPassed = 82;
constexpr int FolderFailed = 83;
constexpr int TestPassed = 84;
constexpr int TestFailed = 85;
} // namespace TestImages

// One element of a test project (a row of `MT_TestEl`): a folder or a test.
struct TestElement
{
    enum Kind { FolderKind = 1, TestKind = 2 };

    qint64 ID = 0;
    qint64 ParentID = 0; // 0: a top-level folder
    int Type = FolderKind;
    int ImgInd = TestImages::Folder;
    QString TestName;
    QString Description;
    QString TestScript;
    bool Enabled = true;
    bool NewSession = false;
    int Performance = 0;
    bool ForDel = false;
    QString TestResult;

    bool isTest() const { return Type == TestKind; }
    bool operator==(const TestElement &) const = default;
};

// A bind variable of a test (a row of `MT_Variables`): its input and the value required after the run.
struct TestVariable
{
    qint64 IDTest = 0;
    QString VarName;
    bool Global = false;
    QString InputValue;
    QString OutputValue;

    bool operator==(const TestVariable &) const = default;
};

// A test project: folders and tests as a tree, each test's variables, and whether anything changed
// since it was made, read or saved.
class TestProject
{
public:
    const std::vector<TestElement> &elements() const { return m_elements; }
    const std::vector<TestVariable> &variables() const { return m_variables; }
    const TestElement *element(qint64 id) const;
    TestElement *element(qint64 id);
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // Replaces everything (a project read from its files); a circle of parent links is broken, and
    // the project is then changed.
    void assign(std::vector<TestElement> elements, std::vector<TestVariable> variables);
    // A folder "New Test Folder" holding the test "New Test".
    void NewTestProject();

    // The folder an element added beside `current` goes into: `current` itself when it is a folder,
    // else the test's folder; 0 (top level) without one.
    qint64 folderFor(std::optional<qint64> current) const;
    qint64 AddTestToTree(std::optional<qint64> current);
    qint64 AddFolderToTree();
    qint64 AddSubFolderToTree(std::optional<qint64> current);
    // Removes the element, everything below it at any depth and the variables of the tests removed.
    void DeleteFromTree(qint64 id);

    // The elements in tree order: depth first, each parent before its children, folded folders too.
    std::vector<qint64> treeOrder() const;
    std::vector<qint64> children(qint64 parentId) const;

    // Every result emptied, every image back to the plain test or folder.
    void ClearResult();
    // The test's verdict: its image and text, and the marks of every folder above it.
    void recordResult(qint64 testId, bool passed, const QString &text);

    // A test's variables, in order, and their edits.
    std::vector<TestVariable> variablesOf(qint64 testId) const;
    void setVariablesOf(qint64 testId, const std::vector<TestVariable> &variables);
    // Edits an element's own fields (name, description, script, flags) and marks the project changed.
    void update(const TestElement &element);

private:
    qint64 append(qint64 parentId, int type, const QString &name);
    bool breakParentCycles();

    std::vector<TestElement> m_elements;
    std::vector<TestVariable> m_variables;
    bool m_changed = false;
};
