#pragma once

#include "core/services/ServiceSlot.h"

#include <QString>

// The encoding settings that text-file reading needs; the settings store provides them.
class TextEncodingServices
{
public:
    virtual ~TextEncodingServices() = default;

    // The code page of old files that carry neither a byte-order mark nor valid UTF-8, as a name the
    // text codecs know (for example "windows-1252").
    virtual QString LegacyCodePage() const = 0;
};

class NullTextEncodingServices : public TextEncodingServices
{
public:
    QString LegacyCodePage() const override { return QStringLiteral("windows-1252"); }
};

using TextEncoding = ServiceSlot<TextEncodingServices, NullTextEncodingServices>;
