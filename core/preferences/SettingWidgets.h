#pragma once

#include "core/settings/SettingDef.h"

#include <QPushButton>

// A button that shows a stored colour and lets the user pick another.
class ColorButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ColorButton(QWidget *parent = nullptr);

    int colorValue() const { return m_value; }
    void setColorValue(int value);

Q_SIGNALS:
    void colorChanged(int value);

private:
    void pick();

    int m_value = 0;
};

// A button that shows a stored font and lets the user pick another; the font's colour is kept.
class FontButton : public QPushButton
{
    Q_OBJECT

public:
    explicit FontButton(const QString &caption, QWidget *parent = nullptr);

    FontSetting fontSetting() const { return m_font; }
    void setFontSetting(const FontSetting &font);

Q_SIGNALS:
    void fontChanged(const FontSetting &font);

private:
    void pick();

    FontSetting m_font;
};
