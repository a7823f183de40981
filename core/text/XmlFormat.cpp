#include "core/text/XmlFormat.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

bool FormatXMLText(const QString &InString, QString &OutString)
{
    QString formatted;
    QXmlStreamReader reader(InString);
    QXmlStreamWriter writer(&formatted);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    while (!reader.atEnd()) {
        reader.readNext();
        // Blank text between elements is layout, which the writer makes anew.
        if (reader.isWhitespace())
            continue;
        // A declaration is written only when the text had one.
        if (reader.isStartDocument() && reader.documentVersion().isEmpty())
            continue;
        if (!reader.hasError())
            writer.writeCurrentToken(reader);
    }
    if (reader.hasError())
        return false;
    OutString = formatted.trimmed();
    return true;
}
