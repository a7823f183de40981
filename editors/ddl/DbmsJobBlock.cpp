#include "editors/ddl/DbmsJobBlock.h"

#include "core/errors/Error.h"
#include "core/sqltext/StatementText.h"
#include "editors/ddl/DdlContext.h"
#include "objects/operations/DictionaryRows.h"
#include "shell/datamodules/TDM.h"

namespace {

// The continuation lines of the call, their names under "job".
const QString kJobIndent(22, u' ');

QString withoutTrailingSpace(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

QString jobQueryText(const char *view)
{
    return QStringLiteral("select *\r\nfrom sys.") + QLatin1StringView(view) + QStringLiteral("\r\nwhere\r\nschema_user = :o\r\nand job = :n");
}

} // namespace

QString DbmsJobTextProblem(const QString &what)
{
    const QString text = withoutTrailingSpace(what);
    if (text.isEmpty())
        return QStringLiteral("The \"What to Execute\" must be specified!");
    if (!text.endsWith(u';'))
        return QStringLiteral("A semicolon is needed in the \"What\".");
    return {};
}

QList<DdlBlock> DbmsJobBlock(const DbmsJobDef &def, bool submit)
{
    const QString job = submit ? QStringLiteral(":jobID") : def.job;
    QStringList lines{QStringLiteral("begin"),
                      submit ? QStringLiteral("  sys.dbms_job.submit(job => :jobID") : QStringLiteral("  sys.dbms_job.change(job => ") + job,
                      kJobIndent + QStringLiteral(",what       => ") + SqlStringLiteral(def.what)};
    if (def.useExpression) {
        if (!def.interval.trimmed().isEmpty())
            lines << kJobIndent + QStringLiteral(",next_date  => ") + def.interval;
    } else if (def.nextDate && def.nextDate->isValid()) {
        lines << kJobIndent + QStringLiteral(",next_date  => to_date('")
                     + def.nextDate->toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")) + QStringLiteral("', 'dd-mm-yyyy hh24:mi:ss')");
    }
    lines << kJobIndent + QStringLiteral(",interval   => ") + SqlStringLiteral(def.interval);
    if (def.noParse && submit)
        lines << kJobIndent + QStringLiteral(",no_parse   => true");
    lines << QString(21, u' ') + QStringLiteral(");");
    if (def.broken)
        lines << QString() << QStringLiteral("  sys.dbms_job.broken(job => ") + job + u','
              << kJobIndent + QStringLiteral("broken => true);");
    lines << QString() << QStringLiteral("  commit;") << QStringLiteral("end;");
    return {{{}, {{lines, DdlStatement::End::PlsqlBlock}}}};
}

std::optional<DbmsJobDef> ReadDbmsJob(OracleSession &session, const QString &owner, const QString &number)
{
    bool isNumber = false;
    const qint64 job = number.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        throw Error(u'\'' + number + QStringLiteral("' is not a valid integer value"));
    const QStringList names{QStringLiteral("o"), QStringLiteral("n")};
    const QVariantList values{owner, job};
    DictionaryRows rows;
    try {
        rows = ReadRows(session, jobQueryText("dba_jobs"), names, values);
    } catch (const std::exception &) {
        // Without the grant on the DBA view the user still sees the jobs the ALL view shows.
        rows = ReadRows(session, jobQueryText("all_jobs"), names, values);
    }
    if (rows.isEmpty())
        return std::nullopt;
    DbmsJobDef def;
    def.job = rows.text(0, QStringLiteral("JOB"));
    const QVariant next = rows.value(0, QStringLiteral("NEXT_DATE"));
    if (!next.isNull())
        def.nextDate = next.toDateTime();
    def.useExpression = true;
    def.interval = rows.text(0, QStringLiteral("INTERVAL"));
    def.what = rows.text(0, QStringLiteral("WHAT"));
    def.broken = rows.text(0, QStringLiteral("BROKEN")) == u"Y";
    def.nlsEnv = rows.text(0, QStringLiteral("NLS_ENV"));
    return def;
}

QString DbmsJobDdl(const QString &owner, const QString &number)
{
    const std::optional<DbmsJobDef> def = ReadDbmsJob(DM->OraSessionMain, owner, number);
    return def ? RenderDdl(DbmsJobBlock(*def, false), DdlContext::current()) : QString();
}
