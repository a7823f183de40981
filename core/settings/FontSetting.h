#pragma once

#include <QFont>
#include <QString>

// A font as the preferences keep it: face, colour (a stored colour value), size in points, styles.
struct FontSetting
{
    QString name;
    int color = 0;
    int size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const FontSetting &) const = default;
};

QFont toQFont(const FontSetting &setting);
