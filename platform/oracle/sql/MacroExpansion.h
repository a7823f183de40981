#pragma once

#include <QHash>
#include <QList>
#include <QString>

// An SQL text with its `&name` macros replaced by their values (a macro without a value by nothing),
// remembering where each replacement went so that a server error offset in the expanded text can
// be pointed back at the text the user wrote.
class MacroExpansion
{
public:
    // `values` is keyed by upper-case macro name.
    MacroExpansion(const QString &sql, const QHash<QString, QString> &values);

    const QString &sql() const { return m_sql; }

    // The offset in the original text of an offset in the expanded one; an offset inside a macro's
    // value points at that macro. Negative offsets pass through.
    qsizetype originalOffset(qsizetype expandedOffset) const;

private:
    struct Replacement
    {
        qsizetype originalOffset;
        qsizetype originalLength;
        qsizetype expandedOffset;
        qsizetype expandedLength;
    };

    QString m_sql;
    QList<Replacement> m_replacements;
};
