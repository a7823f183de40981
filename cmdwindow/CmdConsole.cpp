#include "cmdwindow/CmdConsole.h"

#include <cstring>

void AppendConsoleLinesUtf8(QByteArray &out, QStringView text)
{
    // Room for a byte a character, grown only for the rest: output is mostly ASCII, copied as it is.
    qsizetype at = out.size();
    out.resize(at + text.size());
    char *bytes = out.data();
    const char16_t *chars = text.utf16();
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = chars[i];
        if (c >= 0x80) {
            qsizetype end = i + 1;
            while (end < text.size() && chars[end] >= 0x80)
                ++end;
            const QByteArray encoded = text.sliced(i, end - i).toUtf8();
            out.resize(out.size() + encoded.size() - (end - i));
            bytes = out.data();
            std::memcpy(bytes + at, encoded.constData(), size_t(encoded.size()));
            at += encoded.size();
            i = end;
            continue;
        }
        ++i;
        if (c == u'\r' && i < text.size() && chars[i] == u'\n')
            continue; // the line feed follows
        bytes[at++] = c == u'\r' ? '\n' : char(c);
    }
    out.truncate(at);
}
