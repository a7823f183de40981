// A test-manager project (its elements file and its variables file): the input is the elements file,
// then after a NUL byte the variables file. A project that loads has a tree without circles, which every
// walk and every deletion ends on.
#include "FuzzSupport.h"

#include "plsql/testmanager/TestProject.h"
#include "plsql/testmanager/TestProjectFiles.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

void write(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

bool reachesTop(const TestProject &project, const TestElement &start)
{
    QSet<qint64> seen{start.ID};
    for (const TestElement *e = project.element(start.ParentID); e && e->ID != 0; e = project.element(e->ParentID)) {
        if (seen.contains(e->ID))
            return false;
        seen.insert(e->ID);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    static QTemporaryDir folder;
    const QByteArray input = fuzzBytes(data, size);
    const qsizetype split = input.indexOf('\0');
    const QString projectFile = folder.filePath(QStringLiteral("fuzz.tpg"));
    write(projectFile, split < 0 ? input : input.left(split));
    write(TestProjectFiles::variablesFileName(projectFile), split < 0 ? QByteArray() : input.mid(split + 1));
    TestProject project;
    try {
        TestProjectFiles::LoadProject(project, projectFile);
    } catch (const std::exception &) {
        return 0; // a damaged file is refused
    }
    for (const TestElement &e : project.elements())
        FUZZ_CHECK(reachesTop(project, e));
    FUZZ_CHECK(project.treeOrder().size() <= project.elements().size());
    while (!project.elements().empty()) {
        const size_t before = project.elements().size();
        project.DeleteFromTree(project.elements().front().ID);
        FUZZ_CHECK(project.elements().size() < before);
    }
    return 0;
}
