/*
 * Builds the expanded text in one pass over the macros in text order, recording a replacement for
 * each; the offset lookup later walks those records in the same order.
 */
#include "platform/oracle/sql/MacroExpansion.h"

#include "platform/oracle/sql/SqlPlaceholders.h"

MacroExpansion::MacroExpansion(const QString &sql, const QHash<QString, QString> &values)
{
    const QList<SqlPlaceholders::Occurrence> macros = SqlPlaceholders::macros(sql);
    if (macros.isEmpty()) {
        m_sql = sql; // shared, not copied
        return;
    }
    qsizetype copied = 0;
    for (const SqlPlaceholders::Occurrence &macro : macros) {
        m_sql += QStringView(sql).sliced(copied, macro.offset - copied);
        const QString value = values.value(macro.name.toUpper());
        m_replacements.append({macro.offset, macro.length, m_sql.size(), value.size()});
        m_sql += value;
        copied = macro.offset + macro.length;
    }
    m_sql += QStringView(sql).sliced(copied);
}

qsizetype MacroExpansion::originalOffset(qsizetype expandedOffset) const
{
    qsizetype shift = 0;
    for (const Replacement &r : m_replacements) {
        if (expandedOffset < r.expandedOffset)
            break;
        // An empty value covers no offset, so its place maps to the text after the macro.
        if (expandedOffset < r.expandedOffset + r.expandedLength)
            return r.originalOffset;
        // For "a &x b" with x = "long" this is (2 + 2) - (2 + 4) = -2, so expanded offset 7 maps
        // to 5.
        shift = (r.originalOffset + r.originalLength) - (r.expandedOffset + r.expandedLength);
    }
    return expandedOffset < 0 ? expandedOffset : expandedOffset + shift;
}
