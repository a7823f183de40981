#include "plsql/testmanager/TestProject.h"

#include <QSet>

#include <algorithm>

namespace {

const QString kNewFolder = QStringLiteral("New Test Folder");
const QString kNewTest = QStringLiteral("New Test");

} // namespace

const TestElement *TestProject::element(qint64 id) const
{
    const auto found = std::find_if(m_elements.cbegin(), m_elements.cend(), [id](const TestElement &e) { return e.ID == id; });
    return found == m_elements.cend() ? nullptr : &*found;
}

TestElement *TestProject::element(qint64 id)
{
    return const_cast<TestElement *>(std::as_const(*this).element(id));
}

void TestProject::assign(std::vector<TestElement> elements, std::vector<TestVariable> variables)
{
    m_elements = std::move(elements);
    m_variables = std::move(variables);
    m_changed = breakParentCycles();
}

// A damaged file may link parents in a circle: the element whose walk up comes back to itself
// becomes a top-level one, which leaves the others of the circle below it.
bool TestProject::breakParentCycles()
{
    bool repaired = false;
    for (TestElement &start : m_elements) {
        QSet<qint64> seen{start.ID};
        for (const TestElement *e = element(start.ParentID); e && e->ID != 0; e = element(e->ParentID)) {
            if (e->ID == start.ID) {
                start.ParentID = 0;
                repaired = true;
                break;
            }
            if (seen.contains(e->ID))
                break; // a circle above this element, broken when its own turn comes
            seen.insert(e->ID);
        }
    }
    return repaired;
}

void TestProject::NewTestProject()
{
    m_elements.clear();
    m_variables.clear();
    append(append(0, TestElement::FolderKind, kNewFolder), TestElement::TestKind, kNewTest);
    m_changed = false;
}

qint64 TestProject::append(qint64 parentId, int type, const QString &name)
{
    TestElement added;
    for (const TestElement &e : m_elements)
        added.ID = std::max(added.ID, e.ID);
    ++added.ID;
    added.ParentID = parentId;
    added.Type = type;
    added.ImgInd = type == TestElement::TestKind ? TestImages::Test : TestImages::Folder;
    added.TestName = name;
    m_elements.push_back(added);
    m_changed = true;
    return added.ID;
}

qint64 TestProject::folderFor(std::optional<qint64> current) const
{
    const TestElement *e = current ? element(*current) : nullptr;
    if (!e)
        return 0;
    return e->isTest() ? e->ParentID : e->ID;
}

qint64 TestProject::AddTestToTree(std::optional<qint64> current)
{
    return append(folderFor(current), TestElement::TestKind, kNewTest);
}

qint64 TestProject::AddFolderToTree()
{
    return append(0, TestElement::FolderKind, kNewFolder);
}

qint64 TestProject::AddSubFolderToTree(std::optional<qint64> current)
{
    return append(folderFor(current), TestElement::FolderKind, kNewFolder);
}

void TestProject::DeleteFromTree(qint64 id)
{
    std::vector<qint64> doomed{id};
    QSet<qint64> seen{id};
    for (size_t i = 0; i < doomed.size(); ++i) {
        for (qint64 child : children(doomed[i])) {
            if (!seen.contains(child)) {
                seen.insert(child);
                doomed.push_back(child);
            }
        }
    }
    const auto isDoomed = [&seen](qint64 value) { return seen.contains(value); };
    // A later test reusing an ID must not inherit the removed test's variables.
    std::erase_if(m_variables, [&](const TestVariable &v) { return isDoomed(v.IDTest); });
    std::erase_if(m_elements, [&](const TestElement &e) { return isDoomed(e.ID); });
    m_changed = true;
}

std::vector<qint64> TestProject::children(qint64 parentId) const
{
    std::vector<qint64> found;
    for (const TestElement &e : m_elements) {
        if (e.ParentID == parentId && e.ID != parentId)
            found.push_back(e.ID);
    }
    return found;
}

std::vector<qint64> TestProject::treeOrder() const
{
    std::vector<qint64> order;
    // An element whose parent is missing (a damaged file) is taken as top level.
    const auto isRoot = [this](const TestElement &e) { return e.ParentID == 0 || !element(e.ParentID) || e.ParentID == e.ID; };
    std::vector<qint64> pending;
    for (auto it = m_elements.crbegin(); it != m_elements.crend(); ++it) {
        if (isRoot(*it))
            pending.push_back(it->ID);
    }
    while (!pending.empty() && order.size() <= m_elements.size()) {
        const qint64 id = pending.back();
        pending.pop_back();
        if (std::find(order.cbegin(), order.cend(), id) != order.cend())
            continue; // a cycle in a damaged file
        order.push_back(id);
        const std::vector<qint64> below = children(id);
        pending.insert(pending.end(), below.crbegin(), below.crend());
    }
    return order;
}

void TestProject::ClearResult()
{
    for (TestElement &e : m_elements) {
        e.TestResult.clear();
        e.ImgInd = e.isTest() ? TestImages::Test : TestImages::Folder;
    }
}

void TestProject::recordResult(qint64 testId, bool passed, const QString &text)
{
    TestElement *test = element(testId);
    if (!test)
        return;
    test->ImgInd = passed ? TestImages::TestPassed : TestImages::TestFailed;
    test->TestResult = text;
    std::vector<qint64> seen;
    for (TestElement *folder = element(test->ParentID); folder && std::find(seen.cbegin(), seen.cend(), folder->ID) == seen.cend();
         folder = element(folder->ParentID)) {
        seen.push_back(folder->ID);
        if (folder->ImgInd == TestImages::Folder)
            folder->ImgInd = passed ? TestImages::FolderPassed : TestImages::FolderFailed;
        else if (folder->ImgInd == TestImages::FolderPassed && !passed)
            folder->ImgInd = TestImages::FolderFailed;
    }
}

std::vector<TestVariable> TestProject::variablesOf(qint64 testId) const
{
    std::vector<TestVariable> found;
    std::copy_if(m_variables.cbegin(), m_variables.cend(), std::back_inserter(found),
                 [testId](const TestVariable &v) { return v.IDTest == testId; });
    return found;
}

void TestProject::setVariablesOf(qint64 testId, const std::vector<TestVariable> &variables)
{
    if (variablesOf(testId) == variables)
        return;
    std::erase_if(m_variables, [testId](const TestVariable &v) { return v.IDTest == testId; });
    for (TestVariable v : variables) {
        v.IDTest = testId;
        m_variables.push_back(std::move(v));
    }
    m_changed = true;
}

void TestProject::update(const TestElement &changed)
{
    TestElement *e = element(changed.ID);
    if (!e || *e == changed)
        return;
    *e = changed;
    m_changed = true;
}
