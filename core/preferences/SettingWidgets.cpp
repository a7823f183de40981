/*
 * Two push buttons that each hold one setting value, show it, and open the matching Qt dialog on a
 * click. Setting a value from code only updates the look; the change signal goes out after the
 * user accepts the dialog.
 */
#include "core/preferences/SettingWidgets.h"

#include "core/settings/ColorValue.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPainter>
#include <QPixmap>

ColorButton::ColorButton(QWidget *parent)
    : QPushButton(parent)
{
    setFixedWidth(64);
    connect(this, &QPushButton::clicked, this, &ColorButton::pick);
}

void ColorButton::setColorValue(int value)
{
    m_value = value;
    QPixmap swatch(40, 14);
    swatch.fill(ColorValue::toQColor(value));
    // drawRect's outline reaches one pixel past the given width and height, so the 40x14 swatch
    // needs a 39x13 rectangle to show its right and bottom edges.
    QPainter(&swatch).drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
}

void ColorButton::pick()
{
    const QColor chosen = QColorDialog::getColor(ColorValue::toQColor(m_value), this);
    if (!chosen.isValid())
        return;
    setColorValue(ColorValue::fromQColor(chosen));
    Q_EMIT colorChanged(m_value);
}

FontButton::FontButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    connect(this, &QPushButton::clicked, this, &FontButton::pick);
}

void FontButton::setFontSetting(const FontSetting &font)
{
    m_font = font;
    setToolTip(QStringLiteral("%1, %2 pt").arg(font.name).arg(font.size));
}

void FontButton::pick()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, toQFont(m_font), this);
    if (!ok)
        return;
    FontSetting font = m_font;
    font.name = chosen.family();
    // pointSize() is -1 for a font sized in pixels; the old size then stays.
    font.size = chosen.pointSize() > 0 ? chosen.pointSize() : m_font.size;
    font.bold = chosen.bold();
    font.italic = chosen.italic();
    font.underline = chosen.underline();
    font.strikeOut = chosen.strikeOut();
    setFontSetting(font);
    Q_EMIT fontChanged(font);
}
