#pragma once

#include "core/settings/FontSetting.h"

#include <QString>
#include <QStringList>

// How one preference is shown and how it is kept in the preferences file.
enum class SettingKind {
    Check,       // "1"/"0"
    Radio,       // one "1"/"0" key per button; checking a button clears the others of its group
    Spin,        // decimal integer held within [minimum, maximum] (no limits when both are 0)
    Text,        // one line of text
    ItemIndex,   // index into items, -1 for no selection
    Color,       // 0x00BBGGRR or a system colour, written as a signed decimal integer
    Font,        // a section of its own, named by the key, with seven keys
    NumberChoice, // a radio group kept as one number: 1 for its first button, 2 for the second ...
    SideText,    // plain text file in the settings folder, named by the key
    PortableMarker, // whether "portable.ini" lies beside the executable
};

struct SettingDef
{
    enum Flag {
        NoFlags = 0,
        WriteNonNegative = 1, // an item index or spin value below 0 is written as 0
        NeverRead = 2,        // written but never loaded back
        NeverWritten = 4,     // read but left as it stands in the file
        HiddenControl = 8,    // kept in the file but not shown on its page
    };

    QString section;   // INI section (the page's section, also for fonts and side texts)
    QString name;      // the control's name: the name readers ask the store for
    QString key;       // the INI key; empty when the control is not stored on its own
    SettingKind kind = SettingKind::Check;
    QString box;       // caption of the group box that holds the control on its page
    QString caption;
    QString note;      // a remark shown under the control on its page
    int defaultValue = 0;
    QString defaultText;
    FontSetting defaultFont;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    QStringList items;    // ItemIndex: the captions; NumberChoice: the names of its radio buttons
    QString group;        // Radio and NumberChoice: the radio group
    QString storedWhenFirstOf; // Text: stored only while this NumberChoice has its first button chosen
    int flags = NoFlags;

    bool has(Flag flag) const { return (flags & flag) != 0; }
    bool stored() const { return !key.isEmpty(); }
};
