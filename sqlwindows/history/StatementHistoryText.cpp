/*
 * Makes the one-line text by which the history shows and compares statements, and sorts SQL
 * function codes into the window's four kinds.
 */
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
    // Line breaks become blanks and every run of blanks one blank, in one pass: the history
    // compacts each statement a script runs.
    const QStringView text = QStringView(sql).trimmed();
    // The result is never longer than the trimmed text, so one buffer is enough and is cut
    // afterwards.
    QString compact(text.size(), Qt::Uninitialized);
    QChar *out = compact.data();
    QChar *const begin = out;
    for (const QChar c : text) {
        const QChar blankOrChar = c == u'\r' || c == u'\n' ? QChar(u' ') : c;
        // A blank is dropped when the last character written is one: "a", CR, LF, two blanks, "b"
        // becomes "a b". Tabs inside the text stay as they are.
        if (blankOrChar == u' ' && out != begin && out[-1] == u' ')
            continue;
        *out++ = blankOrChar;
    }
    compact.truncate(out - begin);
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
