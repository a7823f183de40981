/*
 * Keeps the sort order as a number under one key of an ini file. Writing loads the file, changes
 * that key and saves the whole, so other entries survive.
 */
#include "plsql/navigator/CodeNavigatorSettings.h"

#include "core/errors/Error.h"
#include "core/files/SettingsDir.h"
#include "core/settings/IniFile.h"

namespace {

const QString kSection = QStringLiteral("CodeNavigator");
const QString kKey = QStringLiteral("CodeNavigatorSort");

} // namespace

QString GetIniFileProcWindCodNav()
{
    return GetProgramSettingsDir() + QStringLiteral("ProcWindCodNav.ini");
}

TCodeNavigatorSort ReadCodeNavigatorSort()
{
    try {
        const int stored = IniFile::load(GetIniFileProcWindCodNav()).value(kSection, kKey).toInt();
        // Text that is no number becomes 0. Only the two listed values are cast, so no number
        // outside the enum gets through.
        return stored == cnsAsc || stored == cnsDesc ? TCodeNavigatorSort(stored) : cnsNone;
    } catch (const Error &) {
        return cnsNone;
    }
}

void WriteCodeNavigatorSort(TCodeNavigatorSort order)
{
    const QString fileName = GetIniFileProcWindCodNav();
    IniFile ini;
    try {
        ini = IniFile::load(fileName);
    } catch (const Error &) {
        // An unreadable file is replaced by one that holds the order.
    }
    ini.setValue(kSection, kKey, QString::number(int(order)));
    ini.save(fileName);
}
