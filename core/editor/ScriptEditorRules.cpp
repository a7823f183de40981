/*
 * Works out, from a script's tokens or plain text, which names to highlight, and builds the
 * captions and sizes the editor menus show. VariableToHighlight goes from the caret through
 * IdentifierTokenAt and DottedNameAt to an upper-case name. TextSpan has two meanings here:
 * DottedTokens fills it with token indexes whose end is included, while VariableOccurrences and
 * WordOccurrences use character offsets whose end is excluded.
 */
#include "core/editor/ScriptEditorRules.h"

#include "platform/editor/plsql/PlsqlAnalysis.h"

#include <QRegularExpression>

namespace {

bool isNamePart(const PlsqlToken &token)
{
    // Keywords and data types count too, so a name is not cut short where one of its parts happens
    // to be such a word.
    return token.kind == TokenKind::Identifier || token.kind == TokenKind::Keyword || token.kind == TokenKind::DataType;
}

bool isDot(PlsqlAnalysis &analysis, int token)
{
    const auto &tokens = analysis.tokens();
    // The sign is tested before the cast, since callers pass -1 when they look before the first
    // token.
    return token >= 0 && size_t(token) < tokens.size() && tokens[size_t(token)].kind == TokenKind::Symbol
           && analysis.tokenText(token) == u".";
}

bool isWordsToken(const QString &text, qsizetype at)
{
    return at >= 0 && at < text.size() && (text.at(at).isLetterOrNumber() || text.at(at) == u'_' || text.at(at) == u'$'
                                           || text.at(at) == u'#');
}

} // namespace

int IdentifierTokenAt(PlsqlAnalysis &analysis, int offset)
{
    // In "abc;" with the caret at 3, a lookup that gives the ";" starting there is moved back to
    // abc, which ends at 3.
    int token = analysis.tokenAtOrBefore(offset);
    const auto &tokens = analysis.tokens();
    if (token < 0)
        return -1;
    // Between a name and what follows it, the caret belongs to the name.
    if (token > 0 && tokens[size_t(token)].start == offset && tokens[size_t(token)].kind != TokenKind::Identifier
        && tokens[size_t(token - 1)].end() == offset)
        --token;
    // The caret right after a name still stands on it.
    if (tokens[size_t(token)].end() < offset)
        return -1;
    return tokens[size_t(token)].kind == TokenKind::Identifier ? token : -1;
}

TextSpan DottedTokens(PlsqlAnalysis &analysis, int token)
{
    const auto &tokens = analysis.tokens();
    const int count = int(tokens.size());
    int first = token;
    // A step needs both a dot and a name part beyond it; the starting token itself is taken as
    // given.
    while (first >= 2 && isDot(analysis, first - 1) && isNamePart(tokens[size_t(first - 2)]))
        first -= 2;
    int last = token;
    while (last + 2 < count && isDot(analysis, last + 1) && isNamePart(tokens[size_t(last + 2)]))
        last += 2;
    return {first, last};
}

QString DottedNameAt(PlsqlAnalysis &analysis, int token)
{
    const TextSpan span = DottedTokens(analysis, token);
    QString name;
    for (int i = span.start; i <= span.end; ++i)
        name += analysis.tokenText(i);
    return name.toUpper();
}

QString VariableToHighlight(PlsqlAnalysis &analysis, int caret, const QString &current)
{
    const int token = IdentifierTokenAt(analysis, caret);
    if (token < 0)
        return {};
    const QStringView text = analysis.tokenText(token);
    if (text.isEmpty() || text.front().isDigit() || text.front() == u'-')
        return {};
    const QString name = DottedNameAt(analysis, token);
    // The name already shown is accepted without a declaration. The comparison is exact, so
    // `current` has to be in upper case, as this function returns it.
    if (name == current)
        return name;
    for (const TextRange &range : analysis.ranges()) {
        const BlockRuleKind kind = range.rule->kind;
        // The first token of a declaration's range is compared with the whole dotted name, so
        // PKG.TOTAL does not match a range that begins with TOTAL.
        if ((kind == BlockRuleKind::Variable || kind == BlockRuleKind::ConstantStart)
            && analysis.tokenText(range.firstToken).toString().toUpper() == name)
            return name;
    }
    return {};
}

QList<TextSpan> VariableOccurrences(PlsqlAnalysis &analysis, const QString &name)
{
    QList<TextSpan> found;
    if (name.isEmpty())
        return found;
    const auto &tokens = analysis.tokens();
    for (size_t i = 0; i < tokens.size(); ++i) {
        const PlsqlToken &token = tokens[i];
        if (token.kind != TokenKind::Identifier || isDot(analysis, int(i) - 1))
            continue;
        if (analysis.tokenText(int(i)).compare(name, Qt::CaseInsensitive) == 0)
            found.append({token.start, token.end()});
    }
    return found;
}

QList<int> WordOccurrences(const QString &text, TextSpan within, const QString &word)
{
    QList<int> found;
    // An empty word would match at the same place forever, as the search moves on by the word's
    // length.
    if (word.isEmpty())
        return found;
    qsizetype at = within.start;
    while ((at = text.indexOf(word, at, Qt::CaseInsensitive)) >= 0 && at + word.size() <= within.end) {
        // The neighbours are read from the whole text, not just the span, so a word cut by the
        // span's edge is not reported. Looking for "id" in "id, grid" gives 0 only, because the
        // match at 6 follows an "r".
        if (!isWordsToken(text, at - 1) && !isWordsToken(text, at + word.size()))
            found.append(int(at));
        at += word.size();
    }
    return found;
}

QString GotoBookmarkCaption(int number, int line, const QString &lineText)
{
    QString shown = lineText;
    shown.remove(QRegularExpression(QStringLiteral("^\\s+")));
    shown.remove(QRegularExpression(QStringLiteral("[\\r\\n]+$")));
    // A text of 20 characters stays whole; one of 21 becomes 17 and three dots. Trailing blanks
    // count, as only line breaks are cut from the end.
    if (shown.size() > 20)
        shown = shown.left(17) + QStringLiteral("...");
    return QStringLiteral("%1 - Line %2: %3").arg(number).arg(line).arg(shown);
}

int ZoomedFontSize(int current, int step)
{
    const int next = current + step;
    // A step that would leave the range is dropped, not shortened: size 31 with step 2 stays 31.
    return next < kMinZoomedFontSize || next > kMaxZoomedFontSize ? current : next;
}

QString ZoomCaption(int sampleSize, int currentSize)
{
    // A sample size of 10 and a current size of 12 give 120%; a current size of 9 gives 90%.
    return QStringLiteral("Current Value: %1%").arg(100 - (sampleSize - currentSize) * 10);
}
