/*
 * Turns a package specification's source into drop-down rows. The text is first thinned to its
 * declaring lines, then loaded into a temporary memo whose analysis yields nested ranges, and the
 * declarations found at the outer levels become rows.
 */
#include "codeassist/completion/PackageMembers.h"

#include "codeassist/analysis/LocalDeclarations.h"
#include "codeassist/completion/PopupData.h"
#include "codeassist/completion/TFrmSynMemoOnly.h"
#include "platform/data/MemTable.h"

#include <QSet>

namespace {

// The lines that say something: not blank, not a "--" comment.
QString declaringLines(const QString &source)
{
    // The untrimmed line is kept, so indentation survives; a "--" comment that follows code on its
    // line stays as well.
    QString kept;
    for (const QString &line : source.split(u'\n')) {
        const QString stripped = QString(line).remove(u'\r');
        const QString content = stripped.trimmed();
        if (!content.isEmpty() && !content.startsWith(QLatin1String("--")))
            kept += stripped + u'\n';
    }
    return kept;
}

} // namespace

bool AddPackageMembers(const QString &specificationSource, const PlsqlLexerDefinition &definition, MemTable &rows)
{
    const QString text = declaringLines(specificationSource);
    if (text.isEmpty())
        return false;
    TFrmSynMemoOnly memo(definition);
    memo.load(text);
    PlsqlAnalysis &analysis = memo.SynMemo1;
    const std::vector<TextRange> &ranges = analysis.ranges();
    QSet<QString> routines;
    bool any = false;
    for (const TextRange &range : ranges) {
        // A range passes when it has no parent or when its parent has none; one level deeper, such
        // as a parameter of a routine in the package, is skipped.
        if (range.parent >= 0 && ranges[size_t(range.parent)].parent >= 0)
            continue; // inside a routine or a type: no member of the package
        const std::optional<TLocalDeclaration> declaration = DeclarationOfRange(analysis, range.index);
        if (!declaration || declaration->typeName == u"cursor")
            continue;
        if (range.rule->kind == BlockRuleKind::FunctionStart) {
            // Overloads declare one kind and name with other parameters; the list shows the name once.
            const QString key = (declaration->typeName + u' ' + declaration->varName).toLower();
            if (routines.contains(key))
                continue;
            routines.insert(key);
        }
        const bool type = declaration->typeName == u"local type";
        const bool routine = range.rule->kind == BlockRuleKind::FunctionStart;
        // Types and routines get an empty comment; for other declarations the comment text is
        // passed on.
        AppendPopupRow(rows, declaration->varName, type ? QStringLiteral("type") : declaration->typeName,
                       type || routine ? QString() : declaration->commText);
        // Rows are appended as they are found, so false means that the table was left unchanged.
        any = true;
    }
    return any;
}
