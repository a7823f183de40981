#include "sqlwindows/export/TDBGridEhExportAsXML.h"

#include "platform/grid/export/GridDocumentExports.h"
#include "sqlwindows/export/ExportValueLiteral.h"

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == u'-' || c == u'.' || c.category() == QChar::Mark_NonSpacing;
}

} // namespace

QString XmlElementName(const QString &name)
{
    QString valid;
    valid.reserve(name.size() + 1);
    for (const QChar c : name)
        valid += isNameChar(c) ? c : QChar(u'_');
    if (valid.isEmpty() || !isNameStart(valid.front()))
        valid.prepend(u'_');
    return valid;
}

void TDBGridEhExportAsXML::WritePrefix()
{
    m_elements.clear();
    for (int column = 0; column < columns().size(); ++column) {
        if (!isExportableColumn(columns().at(column)))
            continue;
        const QString &name = columns().at(column).name;
        const QString element = XmlElementName(name);
        const QString attribute = element == name ? QString() : QStringLiteral(" name=\"") + XmlEscaped(name) + u'"';
        m_elements.append({column, u'<' + element + attribute + u'>', QStringLiteral("</") + element + u'>'});
    }
    Write(QString(QStringLiteral("<?xml version=\"1.0\" encoding=\"") + (bUnicode ? QStringLiteral("UTF-16") : QStringLiteral("UTF-8"))
                  + QStringLiteral("\"?>") + CrLf + QStringLiteral("<Root>") + CrLf));
}

void TDBGridEhExportAsXML::WriteRecord()
{
    QString item = QStringLiteral("<Item>");
    for (const Element &element : std::as_const(m_elements))
        item += element.open + XmlEscaped(text(element.column)) + element.close;
    Write(QString(item + QStringLiteral("</Item>") + CrLf));
}

void TDBGridEhExportAsXML::WriteSuffix()
{
    Write(QString(QStringLiteral("</Root>") + CrLf));
}
