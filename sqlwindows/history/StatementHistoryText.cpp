#include "sqlwindows/history/StatementHistoryText.h"

namespace {

constexpr qsizetype MaxShownLength = 2000;
const QString Ellipsis = QStringLiteral("...");

bool isDml(int sqlType)
{
    using namespace SqlFunctionCode;
    return sqlType == Insert || sqlType == Update || sqlType == Delete || sqlType == Merge;
}

} // namespace

QString GetMinSQLText(const QString &sql)
{
    QString text = sql.trimmed();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' '); // the line breaks of files and editors on this platform
    // One pass collapses every run of blanks, as repeating "two blanks become one" would.
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : std::as_const(text)) {
        if (c == u' ' && compact.endsWith(u' '))
            continue;
        compact.append(c);
    }
    if (compact.size() > MaxShownLength)
        return compact.left(MaxShownLength - Ellipsis.size()) + Ellipsis;
    return compact;
}

bool StatementKinds::shows(int sqlType) const
{
    if (sqlType == SqlFunctionCode::Select)
        return select;
    if (sqlType == SqlFunctionCode::PlsqlBlock)
        return plsql;
    if (isDml(sqlType))
        return dml;
    return other;
}
