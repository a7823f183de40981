#include "codeassist/analysis/LocalDeclarations.h"

#include "codeassist/analysis/AnalysisCache.h"
#include "codeassist/text/ScriptObject.h"
#include "core/names/ObjectNames.h"
#include "core/services/SessionServices.h"
#include "core/sqltext/TextSearch.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"

#include <QRegularExpression>
#include <iterator>

namespace {

using K = BlockRuleKind;

bool isComment(PlsqlAnalysis &analysis, int token)
{
    return analysis.tokens()[size_t(token)].kind == TokenKind::Comment;
}

QString tokenString(PlsqlAnalysis &analysis, int token)
{
    return token < 0 ? QString() : analysis.tokenText(token).toString();
}

// The routine a range belongs to: its nearest enclosing procedure or function; -1 at top level.
int owningRoutine(const std::vector<TextRange> &ranges, int range)
{
    for (int r = ranges[size_t(range)].parent; r >= 0; r = ranges[size_t(r)].parent) {
        if (ranges[size_t(r)].rule->kind == K::FunctionStart)
            return r;
    }
    return -1;
}

// A routine's parameter list in parentheses, from its head up to IS or AS.
QString routineParameters(PlsqlAnalysis &analysis, const TextRange &routine)
{
    const int count = int(analysis.tokens().size());
    const int last = routine.isOpen() ? count - 1 : routine.lastToken;
    for (int i = routine.firstToken + 1; i <= last; ++i) {
        const TokenKind kind = analysis.tokens()[size_t(i)].kind;
        const QStringView word = analysis.tokenText(i);
        if (kind == TokenKind::Keyword
            && (word.compare(u"is", Qt::CaseInsensitive) == 0 || word.compare(u"as", Qt::CaseInsensitive) == 0)) {
            const QString head = GetRangeTextForVar(analysis, routine.firstToken, i, true);
            const qsizetype open = head.indexOf(u'(');
            const qsizetype close = head.lastIndexOf(u')');
            return open >= 0 && close > open ? head.mid(open, close - open + 1) : QString();
        }
    }
    return {};
}

} // namespace

std::optional<TLocalDeclaration> DeclarationOfRange(PlsqlAnalysis &analysis, int index)
{
    const std::vector<TextRange> &ranges = analysis.ranges();
    const TextRange &range = ranges[size_t(index)];
    const int first = range.firstToken;
    switch (range.rule->kind) {
    case K::Variable: {
        const int parent = range.parent;
        const int grandparent = parent < 0 ? -1 : ranges[size_t(parent)].parent;
        if (grandparent >= 0 && ranges[size_t(grandparent)].rule->kind == K::TypeStart)
            return std::nullopt; // a field of a record or object type
        const int last = range.isOpen() ? first + 1 : range.lastToken;
        return TLocalDeclaration{tokenString(analysis, first), QStringLiteral("variable"),
                                 GetRangeTextForVar(analysis, first + 1, last, true), first};
    }
    case K::ConstantStart: {
        const int last = range.isOpen() ? first + 2 : range.lastToken;
        return TLocalDeclaration{tokenString(analysis, first), QStringLiteral("constant"),
                                 GetRangeTextForVar(analysis, first + 2, last, true), first};
    }
    case K::CursorStart:
        return TLocalDeclaration{tokenString(analysis, NextSignificantToken(analysis, first)), QStringLiteral("cursor"), {},
                                 first};
    case K::FunctionStart: {
        const QString word = tokenString(analysis, first).toLower();
        const QString kind = word == u"procedure" || word == u"function" ? word : QStringLiteral("procedure/function");
        return TLocalDeclaration{tokenString(analysis, NextSignificantToken(analysis, first)), kind,
                                 routineParameters(analysis, range), first};
    }
    case K::TypeStart:
        return TLocalDeclaration{tokenString(analysis, NextSignificantToken(analysis, first)), QStringLiteral("local type"),
                                 {}, index};
    default:
        return std::nullopt;
    }
}

namespace {

// The declarations of one routine: its own, and the names of the routines nested in it.
// The visible declarations in the order lists show them: variables and constants go in front, cursors,
// types and routines are appended; each group from the innermost scope out, so that a lookup's first match
// is the name a local declaration shadows an outer one with.
class DeclarationList
{
public:
    void add(TLocalDeclaration declaration)
    {
        const bool inFront = declaration.typeName == u"variable" || declaration.typeName == u"constant";
        (inFront ? m_front : m_back).push_back(std::move(declaration));
    }
    LocalDeclarations take()
    {
        LocalDeclarations result = std::move(m_front);
        result.insert(result.end(), std::make_move_iterator(m_back.begin()), std::make_move_iterator(m_back.end()));
        return result;
    }

private:
    LocalDeclarations m_front;
    LocalDeclarations m_back;
};

void addRoutineScope(PlsqlAnalysis &analysis, int routine, DeclarationList &result)
{
    const std::vector<TextRange> &ranges = analysis.ranges();
    const TextRange &r = ranges[size_t(routine)];
    const int lastToken = r.isOpen() ? int(analysis.tokens().size()) : r.lastToken;
    for (int i = routine + 1; i < int(ranges.size()) && ranges[size_t(i)].firstToken < lastToken; ++i) {
        if (owningRoutine(ranges, i) != routine)
            continue;
        if (auto declaration = DeclarationOfRange(analysis, i))
            result.add(std::move(*declaration));
    }
}

// What decides the visible declarations at a caret: the routine around it, and the last range
// that starts before it (the package level and top level are read up to there).
struct DeclarationScope
{
    int routine = -1;
    int lastRangeBefore = -1;
};

DeclarationScope scopeAt(PlsqlAnalysis &analysis, int caret)
{
    const std::vector<TextRange> &ranges = analysis.ranges();
    DeclarationScope scope;
    const int nearest = analysis.nearestRange(caret);
    if (nearest >= 0)
        scope.routine = ranges[size_t(nearest)].rule->kind == K::FunctionStart ? nearest : owningRoutine(ranges, nearest);
    const auto after = std::lower_bound(ranges.begin(), ranges.end(), caret,
                                        [](const TextRange &r, int offset) { return r.startOffset < offset; });
    scope.lastRangeBefore = int(after - ranges.begin()) - 1;
    if (scope.routine >= 0) // inside a routine nothing after it counts
        scope.lastRangeBefore = std::min(scope.lastRangeBefore, scope.routine);
    return scope;
}

LocalDeclarations computeAllUpVariables(PlsqlAnalysis &analysis, const DeclarationScope &scope)
{
    DeclarationList result;
    const std::vector<TextRange> &ranges = analysis.ranges();
    for (int routine = scope.routine; routine >= 0; routine = owningRoutine(ranges, routine))
        addRoutineScope(analysis, routine, result);
    for (int i = 0; i <= scope.lastRangeBefore; ++i) {
        const int parent = ranges[size_t(i)].parent;
        if (parent >= 0 && ranges[size_t(parent)].rule->kind != K::PackageBody)
            continue;
        if (auto declaration = DeclarationOfRange(analysis, i))
            result.add(std::move(*declaration));
    }
    return result.take();
}

// The parameter modes in front of a parameter's type.
QString withoutModes(QString type)
{
    const auto removeWord = [&type](QStringView word) {
        if (type.startsWith(word) && (type.size() == word.size() || type[word.size()] == u' ')) {
            type = type.mid(word.size()).trimmed();
            return true;
        }
        return false;
    };
    if (removeWord(u"in") || removeWord(u"out") || removeWord(u"nocopy")) {
        if (removeWord(u"out") || removeWord(u"nocopy"))
            removeWord(u"nocopy");
    }
    return type;
}

// The leading type name of a declaration's type text: cut at "(", ":=", NOT NULL and DEFAULT; a
// two-word built-in name (long raw) stays whole.
QString leadingTypeName(QString type, const PlsqlWords &words)
{
    for (const char *cut : {"(", ":="}) {
        const qsizetype at = type.indexOf(QLatin1String(cut));
        if (at >= 0)
            type.truncate(at);
    }
    const QStringList parts = type.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    if (parts.size() >= 2 && words.lookup(QString(parts[0] + u' ' + parts[1])).dataType)
        return parts[0] + u' ' + parts[1];
    return parts[0];
}

// The cursor's query: its declaration up to the first ";" after it, from after IS.
QString cursorQuery(PlsqlAnalysis &analysis, int firstToken)
{
    const int count = int(analysis.tokens().size());
    for (int i = firstToken + 1; i < count; ++i) {
        if (analysis.tokens()[size_t(i)].kind == TokenKind::Symbol && analysis.tokenText(i) == u";") {
            const int from = analysis.tokens()[size_t(firstToken)].start;
            const QString text = analysis.text().mid(from, analysis.tokens()[size_t(i)].start - from);
            const int is = FindText(text, QStringLiteral("is"), false, true);
            return (is > 0 ? text.mid(is + 1) : text).trimmed();
        }
    }
    return {};
}

const TLocalDeclaration *findDeclaration(const LocalDeclarations &declarations, const QString &name,
                                         const QString &kind = {})
{
    for (const TLocalDeclaration &declaration : declarations) {
        if (declaration.varName.compare(name, Qt::CaseInsensitive) == 0 && (kind.isEmpty() || declaration.typeName == kind))
            return &declaration;
    }
    return nullptr;
}

} // namespace

int NextSignificantToken(PlsqlAnalysis &analysis, int token)
{
    const int count = int(analysis.tokens().size());
    for (int i = token + 1; i < count; ++i) {
        if (!isComment(analysis, i))
            return i;
    }
    return -1;
}

QString GetRangeTextForVar(PlsqlAnalysis &analysis, int currInd, int LastInd, bool bLowerResult)
{
    const QString &text = analysis.text();
    const int count = int(analysis.tokens().size());
    QString result;
    for (int i = std::max(currInd, 0); i <= LastInd && i < count; ++i) {
        if (isComment(analysis, i))
            continue;
        const PlsqlToken &token = analysis.tokens()[size_t(i)];
        result += token.textIn(text);
        const int after = token.end();
        if (after < text.size() && (text[after] == u' ' || text[after] == u'\r' || text[after] == u'\n'))
            result += u' ';
        if (token.textIn(text).compare(u"is", Qt::CaseInsensitive) == 0)
            break;
    }
    while (!result.isEmpty() && result.back() == u' ')
        result.chop(1);
    if (!result.isEmpty()
        && (result.back() == u',' || result.back() == u';' || (result.back() == u')' && !result.contains(u'('))))
        result.chop(1);
    return bLowerResult ? result.toLower() : result;
}

LocalDeclarations GetAllUpVariables(PlsqlAnalysis &analysis, int caret)
{
    const DeclarationScope scope = scopeAt(analysis, caret);
    // Inside a routine only the routine decides; the range before the caret is then its own or the routine.
    const std::pair<int, int> key = scope.routine >= 0 ? std::pair(scope.routine, -1) : std::pair(-1, scope.lastRangeBefore);
    return AnalysisCache::instance().declarations(analysis, key,
                                                  [&] { return computeAllUpVariables(analysis, scope); });
}

std::vector<TLocalProcedure> GetLocalProcedures(PlsqlAnalysis &analysis)
{
    std::vector<TLocalProcedure> result;
    for (const TextRange &range : analysis.ranges()) {
        if (range.rule->kind == K::FunctionStart)
            result.push_back({tokenString(analysis, NextSignificantToken(analysis, range.firstToken)),
                              tokenString(analysis, range.firstToken), range.startOffset});
    }
    return result;
}

bool IsLocalProcedure(PlsqlAnalysis &analysis, const QString &AToken, const QString &ATokenType, QString &AType,
                      int &SelStart)
{
    if (AToken.isEmpty())
        return false;
    const std::vector<TLocalProcedure> procedures = GetLocalProcedures(analysis);
    const auto find = [&](bool withKind) {
        return std::find_if(procedures.begin(), procedures.end(), [&](const TLocalProcedure &p) {
            return p.name.compare(AToken, Qt::CaseInsensitive) == 0
                && (!withKind || p.kind.compare(ATokenType, Qt::CaseInsensitive) == 0);
        });
    };
    auto found = ATokenType.isEmpty() ? procedures.end() : find(true);
    if (found == procedures.end())
        found = find(false);
    if (found == procedures.end())
        return false;
    SelStart = found->offset;
    AType = found->kind;
    return true;
}

void SeparateOwnNameDop(const QString &AWord, PlsqlAnalysis &analysis, QString &AOwner, QString &AName, QString &ADop)
{
    const QString word = AnsiUpperCaseForObjNameCharByChar(AWord.trimmed());
    ADop.clear();
    if (word.contains(u'.'))
        return; // which part is an owner, a package or a member is not settled yet
    const TOraObjectWj created = AnalysisCache::instance().createdObject(analysis);
    AOwner = created.ObjectType != wjUnknown ? created.ObjectOwner : MainSession::get().User();
    AName = word;
}

TObjectTypeWj CheckInCodeVariables(PlsqlAnalysis &analysis, int caret, const QString &AWord, bool bTrimRight,
                                   QString &AObjOwner, QString &AObjName, QString &AObjDopInfo)
{
    QString name = AWord;
    if (bTrimRight && name.contains(u'.'))
        name.truncate(name.lastIndexOf(u'.'));
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    if (name.isEmpty())
        return wjUnknown;
    const LocalDeclarations declarations = GetAllUpVariables(analysis, caret);
    const TLocalDeclaration *declaration = findDeclaration(declarations, name);
    if (!declaration)
        return wjUnknown;

    const auto cursorRule = [&](const TLocalDeclaration &cursor) {
        AObjName = cursor.varName;
        AObjDopInfo = cursorQuery(analysis, cursor.pos);
        return wjVarCursor;
    };
    TObjectTypeWj result = wjUnknown;
    const QString &kind = declaration->typeName;
    if (kind == u"cursor") {
        result = cursorRule(*declaration);
    } else if (kind == u"constant") {
        result = wjVarConstant;
        AObjDopInfo = declaration->varName;
    } else if (kind == u"local type") {
        result = wjVarLocalType;
        AObjName = declaration->varName;
        AObjDopInfo = QString::number(declaration->pos);
    } else if (kind == u"variable") {
        const QString type = withoutModes(declaration->commText.trimmed());
        const qsizetype rowtype = type.indexOf(QLatin1String("%rowtype"));
        if (rowtype >= 0) {
            const QString typeName = type.left(rowtype).trimmed();
            const qsizetype dot = typeName.indexOf(u'.');
            if (dot >= 0) {
                result = wjVarRowTypeVariable;
                AObjOwner = typeName.left(dot).toUpper();
                AObjName = typeName.mid(dot + 1).toUpper();
            } else if (const TLocalDeclaration *cursor = findDeclaration(declarations, typeName, QStringLiteral("cursor"))) {
                result = cursorRule(*cursor);
            } else {
                result = wjVarRowTypeVariable;
                AObjName = typeName.toUpper();
                AObjOwner = AnalysisCache::instance().createdObject(analysis).ObjectOwner;
                if (AObjOwner.isEmpty())
                    AObjOwner = MainSession::get().User();
            }
        } else {
            const QString typeName = leadingTypeName(type, analysis.definition().words());
            if (type.contains(QLatin1String("%type"))
                || (!typeName.contains(u'.') && analysis.definition().words().lookup(typeName).dataType)) {
                result = wjVarSimpleVariable;
                AObjDopInfo = QString::number(declaration->pos);
            } else {
                result = wjVarTypeVariable;
                SeparateOwnNameDop(typeName, analysis, AObjOwner, AObjName, AObjDopInfo);
            }
        }
    }
    if (result != wjUnknown && AObjName.isEmpty()) {
        const TOraObjectWj created = AnalysisCache::instance().createdObject(analysis);
        AObjOwner = created.ObjectOwner;
        AObjName = created.ObjectName;
    }
    return result;
}
