#include "platform/oracle/homes/OracleHomes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVersionNumber>
#include <algorithm>

namespace {

const QString ClientLibraryName = QStringLiteral("libclntsh.so");

QString firstExisting(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QStringList oratabHomes(const QString &oratabPath)
{
    QFile file(oratabPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList homes;
    while (!file.atEnd()) {
        const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u':');
        if (fields.size() >= 2)
            homes.append(fields.at(1).trimmed());
    }
    return homes;
}

} // namespace

QString clientLibraryFileIn(const QString &dir)
{
    const QDir folder(dir);
    if (const QString plain = firstExisting({folder.filePath(ClientLibraryName)}); !plain.isEmpty())
        return plain;
    QStringList versioned = folder.entryList({ClientLibraryName + QStringLiteral(".*")}, QDir::Files);
    if (versioned.isEmpty())
        return {};
    const auto version = [](const QString &fileName) {
        return QVersionNumber::fromString(QStringView(fileName).mid(ClientLibraryName.size() + 1));
    };
    std::sort(versioned.begin(), versioned.end(),
              [&](const QString &a, const QString &b) { return version(a) > version(b); });
    return folder.filePath(versioned.first());
}

QString OracleHome::libraryDir() const
{
    return instantClient ? path : QDir(path).filePath(QStringLiteral("lib"));
}

QString OracleHome::tnsNamesPath() const
{
    return QDir(path).filePath(QStringLiteral("network/admin/tnsnames.ora"));
}

OracleHomeSources OracleHomeSources::fromEnvironment()
{
    OracleHomeSources sources;
    sources.oracleHome = qEnvironmentVariable("ORACLE_HOME");
    sources.libraryPath = qEnvironmentVariable("LD_LIBRARY_PATH");
    sources.tnsAdmin = qEnvironmentVariable("TNS_ADMIN");
    return sources;
}

OracleHomes::OracleHomes(const OracleHomeSources &sources)
    : m_tnsAdmin(sources.tnsAdmin)
{
    add(sources.oracleHome);
    for (const QString &home : oratabHomes(sources.oratabPath))
        add(home);
    for (const QString &dir : sources.libraryPath.split(u':', Qt::SkipEmptyParts)) {
        if (clientLibraryFileIn(dir).isEmpty())
            continue;
        // A full home's lib folder on the library path stands for that home.
        const QFileInfo info(dir);
        const bool fullHomeLib = info.fileName() == u"lib" && QFileInfo(info.dir().filePath(QStringLiteral("bin"))).isDir();
        add(fullHomeLib ? info.dir().path() : dir);
    }
}

void OracleHomes::add(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (path.trimmed().isEmpty() || !QFileInfo(canonical).isDir())
        return;
    const auto samePath = [&](const OracleHome &home) { return home.path == canonical; };
    if (std::any_of(m_homes.cbegin(), m_homes.cend(), samePath))
        return;

    OracleHome home;
    home.path = canonical;
    home.instantClient = clientLibraryFileIn(QDir(canonical).filePath(QStringLiteral("lib"))).isEmpty()
                         && !clientLibraryFileIn(canonical).isEmpty();
    home.name = QFileInfo(canonical).fileName();
    if (find(home.name))
        home.name = canonical;
    m_homes.append(home);
}

const OracleHome *OracleHomes::find(const QString &name) const
{
    if (name.isEmpty())
        return m_homes.isEmpty() ? nullptr : &m_homes.first();
    for (const OracleHome &home : m_homes) {
        if (home.name.compare(name, Qt::CaseInsensitive) == 0 || home.path.compare(name, Qt::CaseInsensitive) == 0)
            return &home;
    }
    return nullptr;
}

QString OracleHomes::tnsNamesPath(const QString &homeName) const
{
    QStringList candidates;
    if (!m_tnsAdmin.isEmpty())
        candidates.append(QDir(m_tnsAdmin).filePath(QStringLiteral("tnsnames.ora")));
    if (const OracleHome *home = find(homeName))
        candidates.append(home->tnsNamesPath());
    return firstExisting(candidates);
}
