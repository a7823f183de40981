#include "sqlwindows/valueeditor/RtfText.h"

#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <QVector>

namespace {

bool isTextlessDestination(QByteArrayView word)
{
    static const QByteArrayView destinations[] = {"fonttbl", "colortbl", "stylesheet", "info",  "pict",
                                                  "header",  "footer",   "headerl",    "headerr", "footerl",
                                                  "footerr", "object",   "themedata",  "datastore", "listtable",
                                                  "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "latentstyles"};
    for (const QByteArrayView destination : destinations)
        if (word == destination)
            return true;
    return false;
}

struct Group
{
    bool skip = false;
    int unicodeSkip = 1; // characters standing in for each \uN
};

} // namespace

bool IsRtf(const QByteArray &bytes)
{
    return bytes.startsWith("{\\rtf");
}

QString RtfPlainText(const QByteArray &rtf)
{
    QString text;
    QByteArray pendingBytes; // \'hh bytes, decoded together so multi-byte code pages work
    QString codePage = QStringLiteral("windows-1252");
    QVector<Group> groups{Group{}};
    int fallbackToSkip = 0;
    const auto flushBytes = [&] {
        if (pendingBytes.isEmpty())
            return;
        QStringDecoder decoder(codePage.toLatin1().constData());
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Latin1);
        text += QString(decoder.decode(pendingBytes));
        pendingBytes.clear();
    };
    const auto emitText = [&](const QString &piece) {
        if (groups.last().skip)
            return;
        flushBytes();
        text += piece;
    };

    const qsizetype size = rtf.size();
    for (qsizetype i = 0; i < size;) {
        const char c = rtf.at(i);
        if (c == '{') {
            groups.append(groups.last());
            fallbackToSkip = 0;
            ++i;
        } else if (c == '}') {
            if (groups.size() > 1)
                groups.removeLast();
            fallbackToSkip = 0;
            ++i;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else if (c != '\\') {
            if (fallbackToSkip > 0)
                --fallbackToSkip;
            else if (!groups.last().skip) {
                flushBytes();
                text += QChar::fromLatin1(c);
            }
            ++i;
        } else if (i + 1 < size && !std::isalpha(static_cast<unsigned char>(rtf.at(i + 1)))) {
            // A control symbol.
            const char symbol = rtf.at(i + 1);
            if (symbol == '\'' && i + 3 < size) {
                bool ok = false;
                const char byte = char(rtf.mid(i + 2, 2).toUInt(&ok, 16));
                if (fallbackToSkip > 0)
                    --fallbackToSkip;
                else if (ok && !groups.last().skip)
                    pendingBytes.append(byte);
                i += 4;
                continue;
            }
            if (symbol == '*')
                groups.last().skip = true;
            else if (symbol == '\\' || symbol == '{' || symbol == '}')
                emitText(QString(QChar::fromLatin1(symbol)));
            else if (symbol == '~')
                emitText(QString(QChar(0xA0)));
            else if (symbol == '_')
                emitText(QString(QChar(0x2011)));
            i += 2;
        } else {
            // A control word with an optional numeric parameter and one delimiting blank.
            qsizetype end = i + 1;
            while (end < size && std::isalpha(static_cast<unsigned char>(rtf.at(end))))
                ++end;
            const QByteArrayView word(rtf.constData() + i + 1, end - i - 1);
            qsizetype numberEnd = end;
            if (numberEnd < size && rtf.at(numberEnd) == '-')
                ++numberEnd;
            while (numberEnd < size && std::isdigit(static_cast<unsigned char>(rtf.at(numberEnd))))
                ++numberEnd;
            const bool hasNumber = numberEnd > end && !(numberEnd == end + 1 && rtf.at(end) == '-');
            const int number = hasNumber ? rtf.mid(end, numberEnd - end).toInt() : 0;
            i = hasNumber ? numberEnd : end;
            if (i < size && rtf.at(i) == ' ')
                ++i;
            if (word == "par" || word == "line" || word == "row")
                emitText(QStringLiteral("\n"));
            else if (word == "tab" || word == "cell")
                emitText(QStringLiteral("\t"));
            else if (word == "uc" && hasNumber)
                groups.last().unicodeSkip = std::max(number, 0);
            else if (word == "u" && hasNumber) {
                emitText(QString(QChar(char16_t(number < 0 ? number + 65536 : number))));
                fallbackToSkip = groups.last().unicodeSkip;
            } else if (word == "ansicpg" && hasNumber)
                codePage = QStringLiteral("windows-%1").arg(number);
            else if (isTextlessDestination(word))
                groups.last().skip = true;
        }
    }
    flushBytes();
    return text;
}
