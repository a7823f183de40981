#include "editors/ddl/DdlScript.h"

#include "editors/ddl/DdlContext.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString terminatorOf(DdlStatement::End end, const DdlContext &context)
{
    switch (end) {
    case DdlStatement::End::Ddl: return context.ddlEnd;
    case DdlStatement::End::Dml: return context.dmlEnd;
    case DdlStatement::End::PlsqlBlock: return kLineEnd + u'/';
    case DdlStatement::End::None: return {};
    }
    return {};
}

QString withoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

QString RenderDdl(const QList<DdlBlock> &blocks, const DdlContext &context)
{
    QString script;
    for (const DdlBlock &block : blocks) {
        if (block.statements.isEmpty())
            continue;
        if (block.blankBefore)
            script += kLineEnd;
        if (!block.comment.isEmpty())
            script += QStringLiteral("-- ") + block.comment + kLineEnd;
        for (const DdlStatement &statement : block.statements)
            script += withoutTrailingBlanks(statement.lines.join(kLineEnd)) + terminatorOf(statement.end, context) + kLineEnd;
        if (block.blankAfter)
            script += kLineEnd;
    }
    return script;
}
