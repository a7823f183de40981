/*
 * Holds the current value of each registered preference and moves those values between memory, the
 * preferences file, the side files and the portable marker file. The registry turns a name into a
 * definition, whose place there is also the place of its value in m_values and of its last known
 * file value in m_inFiles. load() fills the values in registry order and then records what the
 * files gave; save() compares against that record to leave alone what did not change here. The
 * number of a choice is worked out from the radio buttons it lists.
 */
#include "core/settings/SettingsStore.h"

#include "core/errors/Error.h"
#include "core/files/TextFile.h"
#include "core/files/WholeFile.h"
#include "core/settings/ColorValue.h"
#include "core/settings/IniFile.h"

#include <QFile>
#include <algorithm>
#include <optional>

namespace {

const QString kFontName = QStringLiteral("FontName");
const QString kFontColor = QStringLiteral("FontColor");
const QString kFontSize = QStringLiteral("FontSize");
const QString kFontBold = QStringLiteral("FontStyleBold");
const QString kFontItalic = QStringLiteral("FontStyleItalic");
const QString kFontUnderline = QStringLiteral("FontStyleUnderline");
const QString kFontStrikeOut = QStringLiteral("FontStyleStrikeOut");

// Decimal, or hexadecimal after "0x" (so that 0xFF000005 reads as the system colour it names).
std::optional<int> parseInteger(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    int value = 0;
    // Hexadecimal goes through an unsigned parse because a system colour exceeds the largest int:
    // 0xFF000005 is 4278190085, which toInt() would reject, and the cast turns it into -16777211.
    // Written back in decimal, that number is read by the other branch to the same value.
    if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = static_cast<int>(trimmed.mid(2).toUInt(&ok, 16));
    else
        value = trimmed.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

int readInteger(const IniFile &ini, const QString &section, const QString &key, int defaultValue)
{
    return ini.contains(section, key) ? parseInteger(ini.value(section, key)).value_or(defaultValue) : defaultValue;
}

bool hasLimits(const SettingDef &def)
{
    return def.minimum != 0 || def.maximum != 0;
}

// Limits of 0 and 0 mean that none were given. Otherwise minimum must not exceed maximum, as
// std::clamp requires; with limits 1 and 10, 25 becomes 10 and 0 becomes 1.
int heldWithinLimits(const SettingDef &def, int value)
{
    return hasLimits(def) ? std::clamp(value, def.minimum, def.maximum) : value;
}

// -1 stands for no item chosen and passes even for an empty list; with three items the range is -1
// to 2.
bool validIndex(const SettingDef &def, int index)
{
    return index >= -1 && index < def.items.size();
}

FontSetting readFont(const IniFile &ini, const QString &section, const FontSetting &defaults)
{
    FontSetting font;
    font.name = ini.value(section, kFontName, defaults.name);
    font.color = readInteger(ini, section, kFontColor, defaults.color);
    font.size = readInteger(ini, section, kFontSize, defaults.size);
    // A size of zero or less is still a number, so readInteger() lets it through and it has to be
    // caught here.
    if (font.size <= 0)
        font.size = defaults.size;
    font.bold = readInteger(ini, section, kFontBold, defaults.bold) != 0;
    font.italic = readInteger(ini, section, kFontItalic, defaults.italic) != 0;
    font.underline = readInteger(ini, section, kFontUnderline, defaults.underline) != 0;
    font.strikeOut = readInteger(ini, section, kFontStrikeOut, defaults.strikeOut) != 0;
    return font;
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

void writeFont(IniFile &ini, const QString &section, const FontSetting &font)
{
    ini.setValue(section, kFontName, font.name);
    ini.setValue(section, kFontColor, QString::number(font.color));
    ini.setValue(section, kFontSize, QString::number(font.size));
    ini.setValue(section, kFontBold, flag(font.bold));
    ini.setValue(section, kFontItalic, flag(font.italic));
    ini.setValue(section, kFontUnderline, flag(font.underline));
    ini.setValue(section, kFontStrikeOut, flag(font.strikeOut));
}

std::optional<QString> readTextFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Written as UTF-8; an older file in the legacy code page reads as any text file does.
    return DecodeTextFileBytes(file.readAll());
}

void writeTextFile(const QString &fileName, const QString &text)
{
    WriteFileWhole(fileName, text.toUtf8());
}

// The presence of the file is the whole value, so it is created empty and its content is not
// looked at.
void setMarkerFile(const QString &fileName, bool present)
{
    if (present == QFile::exists(fileName))
        return;
    QFile file(fileName);
    const bool done = present ? file.open(QIODevice::WriteOnly) : file.remove();
    if (!done)
        throw Error(QStringLiteral("Cannot %1 \"%2\": %3")
                        .arg(present ? QStringLiteral("create") : QStringLiteral("delete"), fileName, file.errorString()));
}

} // namespace

// The registry is kept by reference and has to outlive the store. The invalid values m_inFiles
// starts with mean that nothing is known of the files yet.
SettingsStore::SettingsStore(const SettingsRegistry &registry, std::unique_ptr<PreferenceLocations> locations)
    : m_registry(registry)
    , m_locations(std::move(locations))
    , m_values(registry.defs().size())
    , m_inFiles(registry.defs().size())
{
    resetToDefaults();
}

// Works by pointer distance from the first definition, so def must be an element of the registry's
// own vector: the third element gives 2, while a copy of it would give a meaningless index.
size_t SettingsStore::indexOf(const SettingDef &def) const
{
    return static_cast<size_t>(&def - m_registry.defs().data());
}

QVariant SettingsStore::defaultOf(const SettingDef &def) const
{
    switch (def.kind) {
    case SettingKind::Check:
    case SettingKind::Radio:
        return def.defaultValue != 0;
    case SettingKind::Text:
    case SettingKind::SideText:
        return def.defaultText;
    case SettingKind::Font:
        return QVariant::fromValue(def.defaultFont);
    case SettingKind::PortableMarker:
        return false;
    case SettingKind::Spin:
    case SettingKind::ItemIndex:
    case SettingKind::Color:
    case SettingKind::NumberChoice:
        break;
    }
    return def.defaultValue;
}

void SettingsStore::resetToDefaults()
{
    for (const SettingDef &def : m_registry.defs())
        assign(def, defaultOf(def));
    // A second pass, because the first gives each radio button its own default; a choice applied
    // during that pass could be undone by a button that comes later in the registry.
    for (const SettingDef &def : m_registry.defs())
        if (def.kind == SettingKind::NumberChoice)
            selectChoice(def, def.defaultValue);
}

bool SettingsStore::boolean(const QString &name) const
{
    return value(def(name)).toBool();
}

int SettingsStore::integer(const QString &name) const
{
    const SettingDef &d = def(name);
    // The slot of a number choice in m_values is not updated when a button changes, so its number
    // is taken from the buttons each time.
    return d.kind == SettingKind::NumberChoice ? choiceNumber(d) : value(d).toInt();
}

QString SettingsStore::text(const QString &name) const
{
    return value(def(name)).toString();
}

QColor SettingsStore::color(const QString &name) const
{
    return ColorValue::toQColor(integer(name));
}

FontSetting SettingsStore::fontSetting(const QString &name) const
{
    return value(def(name)).value<FontSetting>();
}

QFont SettingsStore::font(const QString &name) const
{
    return toQFont(fontSetting(name));
}

void SettingsStore::setBoolean(const QString &name, bool on)
{
    const SettingDef &d = def(name);
    if (d.kind == SettingKind::Radio)
        setRadio(d, on);
    else
        assign(d, on);
}

void SettingsStore::setInteger(const QString &name, int number)
{
    const SettingDef &d = def(name);
    switch (d.kind) {
    case SettingKind::Spin:
        assign(d, heldWithinLimits(d, number));
        break;
    case SettingKind::ItemIndex:
        // Unlike loadOne(), which replaces an index out of range with the default.
        assign(d, validIndex(d, number) ? number : -1);
        break;
    case SettingKind::NumberChoice:
        selectChoice(d, number);
        break;
    default:
        assign(d, number);
    }
}

void SettingsStore::setText(const QString &name, const QString &text)
{
    assign(def(name), text);
}

void SettingsStore::setFontSetting(const QString &name, const FontSetting &font)
{
    assign(def(name), QVariant::fromValue(font));
}

void SettingsStore::setRadio(const SettingDef &button, bool checked)
{
    // The whole group is cleared before the button is set, as the group includes the button
    // itself. Unchecking clears this button alone and can leave the group with none checked.
    if (checked)
        for (const SettingDef *member : m_registry.groupMembers(button.group))
            assign(*member, false);
    assign(button, checked);
}

// A number outside the choice's buttons changes nothing: the group keeps its current button.
void SettingsStore::selectChoice(const SettingDef &choice, int number)
{
    // The items are control names of radio buttons and numbers count from 1, so number 2 sets the
    // button named by items.at(1).
    if (number >= 1 && number <= choice.items.size())
        setRadio(m_registry.at(choice.items.at(number - 1)), true);
}

int SettingsStore::choiceNumber(const SettingDef &choice) const
{
    for (int i = 0; i < choice.items.size(); ++i)
        if (boolean(choice.items.at(i)))
            return i + 1;
    return 0;
}

// A preference may depend on a choice: it is stored only while the number of the choice named in
// storedWhenFirstOf is 1.
bool SettingsStore::storedNow(const SettingDef &def) const
{
    return def.storedWhenFirstOf.isEmpty() || integer(def.storedWhenFirstOf) == 1;
}

void SettingsStore::load(const QString &preferencesFileName)
{
    const IniFile ini = IniFile::load(preferencesFileName);
    // Registry order matters: storedNow() looks at the choice as it stands at that moment, so a
    // text that depends on a choice has to come after it. The file values are recorded in a loop
    // of their own, since a radio button loaded later can still clear an earlier one.
    for (const SettingDef &def : m_registry.defs())
        loadOne(def, ini);
    // A key the files lack was read as its default: that is what this instance knows of it, so that a
    // file another instance created meanwhile keeps its value unless this one changes it.
    for (const SettingDef &def : m_registry.defs())
        m_inFiles[indexOf(def)] = isRead(def) ? storedValue(def) : QVariant();
    m_inFilesName = preferencesFileName;
}

// Has to apply the same conditions as loadOne(); a preference skipped there but counted here would
// be recorded with a value that did not come from the files.
bool SettingsStore::isRead(const SettingDef &def) const
{
    if (def.has(SettingDef::NeverRead))
        return false;
    if (def.kind == SettingKind::Radio)
        return def.stored();
    if (def.kind == SettingKind::Text)
        return storedNow(def);
    return true;
}

QVariant SettingsStore::storedValue(const SettingDef &def) const
{
    return def.kind == SettingKind::NumberChoice ? QVariant(choiceNumber(def)) : value(def);
}

bool SettingsStore::inFiles(const SettingDef &def, const IniFile &ini) const
{
    if (!isRead(def))
        return false;
    switch (def.kind) {
    case SettingKind::Font:
        // The name key speaks for the whole font: a section with a name but no size still counts
        // as present.
        return ini.contains(def.key, kFontName);
    case SettingKind::SideText:
        return QFile::exists(m_locations->settingsDir() + def.key);
    case SettingKind::PortableMarker:
        // A missing marker is a value too, namely off, so the files hold an answer either way.
        return true;
    case SettingKind::Check:
    case SettingKind::Radio:
    case SettingKind::Spin:
    case SettingKind::ItemIndex:
    case SettingKind::Color:
    case SettingKind::NumberChoice:
    case SettingKind::Text:
        break;
    }
    return ini.contains(def.section, def.key);
}

void SettingsStore::loadOne(const SettingDef &def, const IniFile &ini)
{
    if (def.has(SettingDef::NeverRead))
        return;
    switch (def.kind) {
    case SettingKind::Check:
        assign(def, readInteger(ini, def.section, def.key, def.defaultValue) != 0);
        break;
    case SettingKind::Radio:
        // When several buttons of one group are stored as 1, the last one in the registry wins, as
        // setRadio() clears the rest; a stored 0 clears only its own button.
        if (def.stored())
            setRadio(def, readInteger(ini, def.section, def.key, def.defaultValue) != 0);
        break;
    case SettingKind::Spin:
        assign(def, heldWithinLimits(def, readInteger(ini, def.section, def.key, def.defaultValue)));
        break;
    case SettingKind::ItemIndex: {
        const int index = readInteger(ini, def.section, def.key, def.defaultValue);
        assign(def, validIndex(def, index) ? index : def.defaultValue);
        break;
    }
    case SettingKind::Color:
        assign(def, readInteger(ini, def.section, def.key, def.defaultValue));
        break;
    case SettingKind::NumberChoice:
        selectChoice(def, readInteger(ini, def.section, def.key, def.defaultValue));
        break;
    case SettingKind::Text:
        if (storedNow(def))
            assign(def, ini.value(def.section, def.key, def.defaultText));
        break;
    case SettingKind::Font:
        assign(def, QVariant::fromValue(readFont(ini, def.key, def.defaultFont)));
        break;
    case SettingKind::SideText:
        // The key is the file name, appended as it stands, so settingsDir() has to end in a
        // separator.
        assign(def, readTextFile(m_locations->settingsDir() + def.key).value_or(def.defaultText));
        break;
    case SettingKind::PortableMarker:
        assign(def, QFile::exists(m_locations->portableMarkerFile()));
        break;
    }
}

void SettingsStore::save(const QString &preferencesFileName)
{
    // Read afresh, so that the changes go on top of what the file holds now, including values
    // another instance wrote since the load.
    IniFile ini = IniFile::load(preferencesFileName);
    // Another file than the one read gets every preference.
    const bool sameFile = preferencesFileName == m_inFilesName;
    SeparateFileWrites writes;
    std::vector<const SettingDef *> written;
    for (const SettingDef &def : m_registry.defs()) {
        // Unchanged since read or written, and held by the file as it now is: its value stays, whoever wrote it.
        const QVariant &known = m_inFiles[indexOf(def)];
        // Example: this store read 5 and another instance has since written 7. While the value
        // here is still 5 the file keeps 7; once it is 6 here, 6 is written over it.
        if (sameFile && known.isValid() && known == storedValue(def) && inFiles(def, ini))
            continue;
        // Side files and the marker are written during this call, while the other kinds only
        // change ini in memory. If saveOne() throws, the preference is not added to written and
        // its record stays as it was.
        writes.attempt([&] {
            if (saveOne(def, ini))
                written.push_back(&def);
        });
    }
    bool iniSaved = false;
    writes.attempt([&] {
        ini.save(preferencesFileName);
        iniSaved = true;
    });
    // The old record describes another file and is dropped even when writing the new one failed,
    // so that it cannot make a later save skip a preference.
    if (!sameFile) {
        std::fill(m_inFiles.begin(), m_inFiles.end(), QVariant());
        m_inFilesName = preferencesFileName;
    }
    // What reached its file is known to be there; a key of a preferences file not written is not.
    for (const SettingDef *def : written) {
        const bool ownFile = def->kind == SettingKind::SideText || def->kind == SettingKind::PortableMarker;
        if (ownFile || iniSaved)
            m_inFiles[indexOf(*def)] = storedValue(*def);
    }
    // Comes last, so that an error it raises does not skip the bookkeeping above.
    writes.finish();
}

bool SettingsStore::saveOne(const SettingDef &def, IniFile &ini) const
{
    if (def.has(SettingDef::NeverWritten))
        return false;
    const QVariant &current = value(def);
    // With WriteNonNegative an item index of -1 goes to the file as 0, while the value in memory
    // remains -1.
    const auto writeNumber = [&](int number) {
        if (def.has(SettingDef::WriteNonNegative))
            number = std::max(number, 0);
        ini.setValue(def.section, def.key, QString::number(number));
    };
    switch (def.kind) {
    case SettingKind::Check:
    case SettingKind::Radio:
        if (!def.stored())
            return false;
        ini.setValue(def.section, def.key, flag(current.toBool()));
        break;
    case SettingKind::Spin:
    case SettingKind::ItemIndex:
    case SettingKind::Color:
        writeNumber(current.toInt());
        break;
    case SettingKind::NumberChoice:
        // With no button chosen the file keeps what it had.
        if (const int number = choiceNumber(def))
            writeNumber(number);
        else
            return false;
        break;
    case SettingKind::Text:
        if (!storedNow(def))
            return false;
        ini.setValue(def.section, def.key, current.toString());
        break;
    case SettingKind::Font:
        writeFont(ini, def.key, current.value<FontSetting>());
        break;
    case SettingKind::SideText:
        writeTextFile(m_locations->settingsDir() + def.key, current.toString());
        break;
    case SettingKind::PortableMarker:
        setMarkerFile(m_locations->portableMarkerFile(), current.toBool());
        break;
    }
    return true;
}

// The store is built on the first call and holds the defaults until load() is called on it.
SettingsStore &Preferences()
{
    static SettingsStore store;
    return store;
}
