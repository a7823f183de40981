#pragma once

#include "platform/data/FieldKind.h"

#include <QLocale>
#include <QString>
#include <memory>

class DisplayFormatting;
struct FieldCell;

// Writes cells' display text (what displayText gives) onto the end of a string, with the locale and
// the masks in force when it is made: many cells pass without a string, a locale copy or a look-up
// of the masks each.
class DisplayTextWriter
{
public:
    explicit DisplayTextWriter(const QLocale &locale = QLocale());

    void append(QString &out, FieldKind kind, const FieldCell &cell) const;

private:
    void appendReal(QString &out, double value) const;

    QLocale m_locale;
    QLocale m_plainNumbers; // the locale without group separators
    QChar m_decimalPoint;
    // The locale writes numbers with C's signs and digits, so Qt's plain number text is its text
    // (faster: no locale look-up); only the exponent's letter may differ.
    bool m_plainSigns = false;
    QChar m_exponent;
    std::shared_ptr<const DisplayFormatting> m_formatting;
};
