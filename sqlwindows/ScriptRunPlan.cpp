#include "sqlwindows/ScriptRunPlan.h"

#include "core/sqltext/StatementText.h"
#include "platform/oracle/script/ScriptSplitter.h"
#include "platform/oracle/sql/SqlCommand.h"

#include <algorithm>

QList<ScriptStatement> SplitStatementsToRun(const QString &text)
{
    QList<ScriptStatement> statements = ScriptSplitter::split(text);
    statements.removeIf([](const ScriptStatement &s) { return s.kind == ScriptStatementKind::Comment; });
    return statements;
}

std::optional<ScriptStatement> StatementAtCaret(const QList<ScriptStatement> &statements, qsizetype caret)
{
    const auto found = std::find_if(statements.cbegin(), statements.cend(), [caret](const ScriptStatement &s) {
        return s.startOffset <= caret && s.endOffset >= caret;
    });
    if (found == statements.cend())
        return std::nullopt;
    return *found;
}

bool TextNeedsExecuteCheck(const QList<ScriptStatement> &statements, const QString &text)
{
    if (statements.isEmpty())
        return !cmdIsSelect(text);
    return std::any_of(statements.cbegin(), statements.cend(),
                       [&text](const ScriptStatement &s) { return !cmdIsSelect(s.view(text)); });
}

QString StatementCaptionWord(QStringView text)
{
    // Read in place: a script's plan asks this of every statement.
    constexpr qsizetype kMaxLength = 10;
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    const qsizetype blank = std::find_if(text.cbegin(), text.cend(), isBlank) - text.cbegin();
    if (blank > 0 && blank < text.size())
        return text.left(std::min(blank, kMaxLength)).toString();
    QStringView word = text.left(std::min(std::max<qsizetype>(text.indexOf(u';'), 0), kMaxLength));
    if (word.isEmpty())
        word = text.left(kMaxLength);
    return word.toString();
}

bool IsSkippedCaptionWord(const QString &word)
{
    return word.compare(u"prompt", Qt::CaseInsensitive) == 0 || word.compare(u"remark", Qt::CaseInsensitive) == 0
           || word.compare(u"rem", Qt::CaseInsensitive) == 0;
}

namespace {

bool asksForValues(const QString &sql)
{
    // Most statements of a long script have neither a colon nor an ampersand; only those that do
    // are scanned for parameters and macros.
    if (!sql.contains(u':') && !sql.contains(u'&'))
        return false;
    SqlCommand command;
    command.setSql(sql);
    return !command.params().empty() || !command.macroNames().isEmpty();
}

} // namespace

QList<ScriptStep> PlanScriptSteps(const QList<ScriptStatement> &statements, const QString &text)
{
    QList<ScriptStep> steps;
    steps.reserve(statements.size());
    for (int index = 0; index < statements.size(); ++index) {
        // Read in place and past its leading comments once: a script has thousands of statements.
        const QStringView sql = statements.at(index).view(text);
        const QStringView body = sql.sliced(LeadingCommentsLength(sql));
        if (body.isEmpty())
            continue;
        ScriptStep step;
        step.index = index;
        step.caption = StatementCaptionWord(body);
        if (IsSkippedCaptionWord(step.caption))
            continue;
        step.sql = sql.toString();
        step.isQuery = cmdIsSelect(body);
        step.batchable = !step.isQuery && !asksForValues(step.sql);
        steps.append(std::move(step));
    }
    return steps;
}
