/*
 * Collects the parameter lists shown as hints from three sources: a built-in table, the routines
 * declared in the edited text, and stored routines. The first two answer at once. A lookup of a
 * stored routine tries the cache, then the lines left in m_read, and otherwise submits a
 * background read and returns with nothing added. When that read is answered, the hint is asked
 * for again, and the repeated lookup finds the lines in one of the two places.
 */
#include "codeassist/hints/CodeAssistParameterHints.h"

#include "codeassist/CodeAssistance.h"
#include "codeassist/analysis/LocalDeclarations.h"
#include "codeassist/cache/CodeAssistCache.h"
#include "codeassist/hints/OracleFunctionArguments.h"
#include "codeassist/hints/StoredRoutineSignatures.h"
#include "codeassist/reads/BackgroundReads.h"
#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/names/ObjectNames.h"
#include "core/preferences/TDM_Pref.h"
#include "platform/editor/EditorParameterHint.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"
#include "shell/datamodules/TDM.h"

#include <QPointer>
#include <utility>

namespace {

using K = BlockRuleKind;

// How many routines enclose a range.
int routineDepth(const std::vector<TextRange> &ranges, int range)
{
    // Counting starts at the parent, so a top-level routine has depth 0 and one declared directly
    // inside it has depth 1.
    int depth = 0;
    for (int parent = ranges[size_t(range)].parent; parent >= 0; parent = ranges[size_t(parent)].parent) {
        if (ranges[size_t(parent)].rule->kind == K::FunctionStart)
            ++depth;
    }
    return depth;
}

// The outermost routine around a range; -1 when it lies in none.
int outermostRoutine(const std::vector<TextRange> &ranges, int range)
{
    int found = -1;
    // Starts at the range itself, so a top-level routine is its own outermost one; -1 as input
    // gives -1.
    for (int r = range; r >= 0; r = ranges[size_t(r)].parent) {
        if (ranges[size_t(r)].rule->kind == K::FunctionStart)
            found = r;
    }
    return found;
}

QString comparableName(const QString &name)
{
    return DeleteKavichki(AnsiLowerCaseForObjNameCharByChar(name.trimmed()));
}

// The text between the header's parentheses, lower case outside quotes; empty without them.
QString parameterList(QString header)
{
    // Line breaks and tabs become blanks and runs of blanks shrink to one, so a list written over
    // several lines fits on a single hint line.
    header.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    while (header.contains(QLatin1String("  ")))
        header.replace(QLatin1String("  "), QLatin1String(" "));
    // The first "(" is paired with the last ")", which keeps inner parentheses: "p(a number
    // default f(1))" gives "a number default f(1)".
    const qsizetype open = header.indexOf(u'(');
    const qsizetype close = header.lastIndexOf(u')');
    if (open < 0 || close < 0 || close < open)
        return {};
    return AnsiLowerCaseForObjNameCharByChar(header.mid(open + 1, close - open - 1));
}

} // namespace

void CodeAssistParameterHints::CheckInOracleFunctions(const QString &FuncName, QStringList &pFunctions)
{
    pFunctions.append(OracleFunctionArguments(FuncName.toLower().trimmed()));
}

void CodeAssistParameterHints::CheckInCurrentFunc(QsciScintilla &SyntMemo, const QString &FuncName,
                                                  QStringList &pFunctions)
{
    auto *editor = qobject_cast<SyntaxEditor *>(&SyntMemo);
    if (PlsqlAnalysis *analysis = editor ? editor->analysis() : nullptr)
        LocalRoutineParameters(*analysis, editor->caretOffset(), FuncName, pFunctions);
}

void LocalRoutineParameters(PlsqlAnalysis &analysis, int caret, const QString &FuncName, QStringList &pFunctions)
{
    const std::vector<TextRange> &ranges = analysis.ranges();
    // The last range that begins before the caret.
    int atCaret = -1;
    // Relies on the ranges being ordered by their start, as the loop stops at the first one that
    // begins at or after the caret.
    for (int r = 0; r < int(ranges.size()) && ranges[size_t(r)].startOffset < caret; ++r)
        atCaret = r;
    if (atCaret < 0)
        return;
    const QString wanted = comparableName(FuncName);
    // Looks at the character before the caret, so a caret standing right behind a routine's last
    // character still belongs to it.
    const int caretRoutine = outermostRoutine(ranges, analysis.innermostRangeAt(std::max(caret - 1, 0)));
    const int tokenCount = int(analysis.tokens().size());
    // Does not stop at the first match, so overloads each add their own list.
    for (int r = atCaret; r >= 0; --r) {
        const TextRange &range = ranges[size_t(r)];
        if (range.rule->kind != K::FunctionStart)
            continue;
        const int depth = routineDepth(ranges, r);
        // Leaves out routines nested deeper than one level, and those nested in a different
        // top-level routine from the caret's, which cannot be called from here.
        if (depth > 1 || (depth == 1 && outermostRoutine(ranges, r) != caretRoutine))
            continue;
        const int name = NextSignificantToken(analysis, range.firstToken);
        if (name < 0 || comparableName(analysis.tokenText(name).toString()) != wanted)
            continue;
        // A routine still being typed has no end yet, so its header is searched for up to the last
        // token.
        const int last = range.isOpen() ? tokenCount - 1 : range.lastToken;
        for (int t = NextSignificantToken(analysis, name); t >= 0 && t <= last; t = NextSignificantToken(analysis, t)) {
            const QString word = analysis.tokenText(t).toString().toLower();
            if (word != u"is" && word != u"as")
                continue;
            // The header ends where "is" or "as" begins, so parentheses in the body cannot reach
            // parameterList.
            const int headerEnd = analysis.tokens()[size_t(t)].start;
            const QString parameters = parameterList(analysis.text().mid(range.startOffset, headerEnd - range.startOffset));
            if (!parameters.isEmpty())
                pFunctions.append(parameters);
            break;
        }
    }
}

CodeAssistParameterHints::CodeAssistParameterHints()
    : m_read(std::make_shared<ReadLines>())
{
}

void CodeAssistParameterHints::CheckInFuncProcAndPackages(QsciScintilla &SyntMemo, const QStringList &FuncNames,
                                                          QStringList &pFunctions)
{
    if (!DM || FuncNames.isEmpty() || FuncNames.size() > 3)
        return;
    CodeAssistCache &cache = CodeAssistance::cacheOf(*DM);
    // Joined with a line feed rather than a dot, so a quoted name that contains a dot is not
    // confused with two parts.
    const QString key = FuncNames.join(u'\n');
    if (cache.CheckWordInCacheSL(key)) {
        cache.LoadFromCacheSL(key, pFunctions);
        return;
    }
    if (m_read->key == key) {
        // The exchange empties m_read, so these lines serve one lookup only and a later one reads
        // the dictionary again if the cache has nothing.
        pFunctions.append(std::exchange(*m_read, {}).lines);
        return;
    }
    // Each editor keeps one BackgroundReads among its direct children, found again here on later
    // lookups.
    auto *background = SyntMemo.findChild<BackgroundReads *>(QString(), Qt::FindDirectChildrenOnly);
    if (!background)
        background = new BackgroundReads(DM->OraSessionMain, &SyntMemo);
    auto lines = std::make_shared<QStringList>();
    // The editor's text is copied into the pass, which therefore does not touch the editor. A pass
    // may run more than once, so it assigns the lines instead of appending to them.
    const auto pass = [FuncNames, key, script = SyntMemo.text(), lines](DictionaryReads &reads) {
        if (!DM)
            return;
        try {
            const std::optional<QStringList> found = StoredRoutineSignatures(*DM, FuncNames, script, reads);
            if (!found)
                return;
            *lines = *found;
        } catch (const std::exception &error) {
            // A failing query ends the lookup (shown once: a pass that lacked a read may meet it again).
            if (reads.complete())
                ShowErrorMsg(QString::fromUtf8(error.what()));
            return;
        }
        // Reduces each line to its parameters: in "P(A NUMBER)" the parentheses are at 1 and 10,
        // so the text from 2 is cut to 10 - 2 = 8 characters, giving "a number".
        for (QString &line : *lines) {
            const qsizetype open = line.indexOf(u'(');
            const qsizetype close = line.lastIndexOf(u')');
            line = line.mid(open < 0 ? 0 : open + 1);
            if (close >= 0)
                line = line.left(close - (open < 0 ? 0 : open + 1));
            line = line.toLower();
        }
        CodeAssistance::cacheOf(*DM).SaveToCacheSL(key, *lines);
    };
    // The editor may be destroyed before the answer comes; QPointer then becomes null and answered
    // returns early.
    const QPointer<QsciScintilla> editor(&SyntMemo);
    const auto answered = [editor, key, lines, read = m_read] {
        if (lines->isEmpty() || !editor || !editor->hasFocus() || !DM_Pref)
            return;
        // Must be done before showHint, whose lookup would otherwise find nothing and submit
        // another read. The shared pointer keeps the slot alive even if this object is gone by
        // then.
        if (!(DM && CodeAssistance::cacheOf(*DM).CheckWordInCacheSL(key)))
            *read = {key, *lines};
        DM_Pref->ParamCompletion1->showHint(*editor);
    };
    background->submit(pass, answered);
}
