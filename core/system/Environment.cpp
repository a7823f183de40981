#include "core/system/Environment.h"

#include "core/files/TempDir.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

bool namesTempFolder(const QString &name)
{
    return name.compare(QLatin1String("TEMP"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("TMP"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString GetEnvVar(const QString &VarName)
{
    if (namesTempFolder(VarName))
        return GetTempDir();
    QString value = qEnvironmentVariable(VarName.toLocal8Bit().constData()).trimmed();
    if (!value.endsWith(QLatin1Char('/')))
        value += QLatin1Char('/');
    return value;
}

QString GetUserFromWindows()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    passwd entry {};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return QStringLiteral("Unknown");
    return QString::fromLocal8Bit(found->pw_name);
}
