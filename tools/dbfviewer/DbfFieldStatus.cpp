#include "tools/dbfviewer/DbfFieldStatus.h"

QString DbfFieldStatusText(const std::optional<DbfField> &field, bool required)
{
    if (!field)
        return {};
    QString text;
    switch (field->type) {
    case 'N':
    case 'F':
        text = QStringLiteral("Number(") + QString::number(field->length)
               + (field->decimals > 0 ? QStringLiteral(", ") + QString::number(field->decimals) : QString()) + u')';
        break;
    case 'C':
        text = QStringLiteral("Char(%1)").arg(field->length);
        break;
    case 'D':
        text = QStringLiteral("Date");
        break;
    default:
        text = QChar::fromLatin1(field->type);
        break;
    }
    return required ? text + QStringLiteral(" Required") : text;
}
