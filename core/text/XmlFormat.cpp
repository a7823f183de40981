#include "core/text/XmlFormat.h"

#include "core/messages/Messages.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

bool FormatXMLText(const QString &InString, QString &OutString, QString &error)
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
    if (reader.hasError()) {
        error = QStringLiteral("Line %1, column %2: %3")
                    .arg(reader.lineNumber())
                    .arg(reader.columnNumber())
                    .arg(reader.errorString());
        return false;
    }
    OutString = formatted.trimmed();
    return true;
}

bool FormatXMLText(const QString &InString, QString &OutString)
{
    QString error;
    return FormatXMLText(InString, OutString, error);
}

bool FormatXMLTextShowingError(const QString &InString, QString &OutString)
{
    QString error;
    if (FormatXMLText(InString, OutString, error))
        return true;
    ShowErrorMsg(error);
    return false;
}
