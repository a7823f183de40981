/*
 * Prepares the text of an explain run. An editor's text or a view's DDL is cut down to the
 * statement, and the explain header is put before it. The command and the offset are both derived
 * from the same header function, so a position reported by the server can be mapped back to the
 * statement. Issued statement ids are remembered for as long as the program runs.
 */
#include "sqlwindows/explain/ExplainStatement.h"

#include "core/sqltext/DdlText.h"
#include "core/sqltext/StatementText.h"

#include <QMutex>
#include <QSet>

namespace {

QString trimmedRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

QString explainHeader(const QString &statementId)
{
    return QStringLiteral("explain plan set statement_id = '") + statementId + QStringLiteral("' for ");
}

} // namespace

QString GetExpPlnCmd(const QString &editorText)
{
    const QString text = trimmedRight(editorText);
    // Below this point the last two characters are read, so shorter texts must leave here.
    if (text.size() <= 2)
        return text;
    const QChar last = text.back();
    const QChar before = text.at(text.size() - 2);
    // A "/" behind other text on its line may be a division and stays.
    const bool scriptEnd = last == u';' || (last == u'/' && (before == u'\n' || before == u'\r'));
    return scriptEnd ? trimmedRight(text.chopped(1)) : text;
}

QString ExplainCommandText(const QString &statementId, const QString &cmd)
{
    return explainHeader(statementId) + QStringLiteral("\r\n") + cmd;
}

int ExplainStatementOffset(const QString &statementId)
{
    // The 2 stands for the CR LF that ExplainCommandText puts behind the header; both must change
    // together.
    return int(explainHeader(statementId).size()) + 2;
}

bool IsAlterSessionOrSystem(const QString &cmd)
{
    const QString text = DeleteCommentsLeft(cmd).toLower();
    return text.startsWith(QLatin1StringView("alter"))
        && (text.contains(QLatin1StringView("session")) || text.contains(QLatin1StringView("system")));
}

QString OptimizerGoalCaption(const QString &optimizerMode)
{
    if (optimizerMode.isEmpty())
        return {};
    QString caption = optimizerMode.left(1).toUpper() + optimizerMode.mid(1).toLower();
    return caption.replace(u'_', u' ');
}

QString OptimizerModeOfGoal(const QString &caption)
{
    return caption.toUpper().replace(u' ', u'_');
}

QString UniqueExplainStatementId(const QString &user)
{
    static QMutex mutex;
    static QSet<QString> issued;
    // The lock covers both the check and the insert, so two threads cannot be given the same id.
    const QMutexLocker lock(&mutex);
    for (;;) {
        const QString id = NewExpPlnStatementID(user);
        if (!issued.contains(id)) {
            issued.insert(id);
            return id;
        }
    }
}

QString ViewQueryToExplain(const QString &ddl)
{
    QString text = trimmedRight(ddl);
    if (text.isEmpty())
        return text;
    if (text.endsWith(u'/'))
        text.chop(1);
    // The dashes reach only to the first line break, so the query has to start on the second line.
    return QStringLiteral("--") + text;
}
