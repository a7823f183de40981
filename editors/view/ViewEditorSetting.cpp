#include "editors/view/ViewEditorSetting.h"

#include "core/settings/IniFile.h"
#include "core/settings/PreferenceFiles.h"

namespace {

const QString kViewEditorSection = QStringLiteral("ViewEditor");
const QString kColumnListKey = QStringLiteral("ViewEditor_CBAddFieldsListIntoViewScript");

} // namespace

bool ViewColumnListSetting()
{
    const QString stored = IniFile::load(GetPreferencesFileName()).value(kViewEditorSection, kColumnListKey);
    return stored == u"1" || stored.compare(u"true", Qt::CaseInsensitive) == 0;
}

void SaveViewColumnListSetting(bool on)
{
    const QString fileName = GetPreferencesFileName();
    IniFile ini = IniFile::load(fileName);
    ini.setValue(kViewEditorSection, kColumnListKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    ini.save(fileName);
}
