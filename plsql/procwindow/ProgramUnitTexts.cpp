#include "plsql/procwindow/ProgramUnitTexts.h"

#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/sqltext/DdlText.h"
#include "shell/datamodules/QueryParams.h"

namespace {

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

QString trimmedOfControls(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlankOrControl(text.at(start)))
        ++start;
    while (end > start && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// The final "/" of a text whose last line holds only it.
QString withoutFinalSlash(QString text)
{
    if (text.size() > 2 && text.endsWith(u'/')) {
        const QChar before = text.at(text.size() - 2);
        if (before == u'\r' || before == u'\n')
            text.chop(1);
    }
    return text;
}

bool wordBoundaryAt(const QString &text, qsizetype index)
{
    return index < 0 || index >= text.size() || !IsIdentChar(text.at(index));
}

// The first whole-word occurrence of `phrase` from `from` on, any case; -1 when none.
qsizetype wholeWordIndex(const QString &text, const QString &phrase, qsizetype from = 0)
{
    for (qsizetype at = text.indexOf(phrase, from, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(phrase, at + 1, Qt::CaseInsensitive)) {
        if (wordBoundaryAt(text, at - 1) && wordBoundaryAt(text, at + phrase.size()))
            return at;
    }
    return -1;
}

QString wordAt(const QString &text, qsizetype start)
{
    qsizetype end = start;
    while (end < text.size() && IsIdentChar(text.at(end)))
        ++end;
    return text.mid(start, end - start);
}

} // namespace

QString WithoutTerminatorLine(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return withoutFinalSlash(text.left(end));
}

QString _PrepareString(const QString &text)
{
    QString result = trimmedOfControls(text);
    qsizetype lineEnd = result.indexOf(u'\n');
    if (lineEnd < 0)
        lineEnd = result.indexOf(u'\r');
    result = lineEnd < 0 ? QString() : result.mid(lineEnd + 1);
    result = withoutFinalSlash(result);
    result.remove(u'\r');
    result.remove(u'\n');
    return trimmedOfControls(result);
}

bool MergeWindowNeeded(const QString &serverText, const QString &loadedText, const QString &editorText,
                       bool showOwnChanges)
{
    const QString server = _PrepareString(serverText);
    if (server.isEmpty())
        return false;
    if (server != _PrepareString(loadedText))
        return true;
    return showOwnChanges && _PrepareString(editorText) != server;
}

QStringList CompileWithDebugStatements(const CompiledParts &parts)
{
    if (parts.owner.isEmpty() || parts.name.isEmpty())
        return {};
    // The whole package in one statement; the trailing blank keeps SPECIFICATION off it.
    if (parts.specification && parts.body && parts.typeText == u"PACKAGE")
        return {GetReCompileObjectScript(QStringLiteral("PACKAGE "), parts.owner, parts.name, true)};
    QStringList statements;
    if (parts.specification && !parts.typeText.isEmpty())
        statements.append(GetReCompileObjectScript(parts.typeText, parts.owner, parts.name, true));
    if (parts.body && !parts.type2Text.isEmpty())
        statements.append(GetReCompileObjectScript(parts.type2Text, parts.owner, parts.name, true));
    return statements;
}

UnitQuery LastDdlTimeQuery(TObjectTypeWj kind, const QString &owner, const QString &name, const QString &user)
{
    const QString type = GetWjObjectCommon(kind, true) == wjType ? QStringLiteral("'TYPE'") : QStringLiteral("'PACKAGE'");
    const QString ending = QStringLiteral("object_name = :n and object_type = ") + type + QStringLiteral(" order by 1");
    if (owner != user) {
        return {QStringLiteral("select object_type, last_ddl_time from SYS.ALL_OBJECTS where owner = :o and ") + ending,
                {QStringLiteral("o"), QStringLiteral("n")},
                {owner, name}};
    }
    return {QStringLiteral("select object_type, last_ddl_time from SYS.USER_OBJECTS where ") + ending,
            {QStringLiteral("n")},
            {name}};
}

UnitQuery UnitErrorsQuery(const QString &namedText, const QString &typeText, const QString &type2Text,
                          const QString &owner, const QString &name, const QString &user)
{
    const bool otherOwner = owner != user;
    QString sql = namedText;
    sql.replace(QLatin1String("&owner"), otherOwner ? QStringLiteral("owner = :o and ") : QString());
    sql.replace(QLatin1String("sys.&view_errors"), otherOwner ? QStringLiteral("sys.all_errors") : QStringLiteral("sys.user_errors"));
    UnitQuery query{sql,
                    {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("n")},
                    {QVariant::fromValue(MacroValue::literal(typeText)), QVariant::fromValue(MacroValue::literal(type2Text)), name}};
    if (otherOwner) {
        query.names.append(QStringLiteral("o"));
        query.values.append(owner);
    }
    return query;
}

bool SpecificationMayBeSkipped(const TNotFullCompile &record, const SpecificationState &state)
{
    const TObjectTypeWj kind = state.kind;
    return record.Enabled && state.bodyTabVisible && !state.specificationText.isEmpty() && !state.bodyText.isEmpty()
           && (kind == wjPackage || kind == wjType) && !state.owner.isEmpty() && !state.name.isEmpty()
           && state.owner == record.ObjOwner && state.name == record.ObjName && state.typeText == record.ObjType
           && state.specificationText == state.loadedSpecification;
}

bool NotFullCompileApplies(TObjectTypeWj kind, bool bodyTabVisible, const QString &sourceCode1,
                           const QString &sourceCode2, const QString &owner, const QString &name)
{
    return (kind == wjPackage || kind == wjType) && bodyTabVisible && !sourceCode1.isEmpty() && !sourceCode2.isEmpty()
           && !owner.isEmpty() && !name.isEmpty();
}

int UnitMemberOffset(const QString &text, const QString &member, bool acceptConstant)
{
    if (member.isEmpty())
        return -1;
    for (const QString &kind : {QStringLiteral("procedure "), QStringLiteral("function ")}) {
        if (const qsizetype at = wholeWordIndex(text, kind + member); at >= 0)
            return static_cast<int>(at);
    }
    if (!acceptConstant)
        return -1;
    for (qsizetype at = wholeWordIndex(text, member); at >= 0; at = wholeWordIndex(text, member, at + 1)) {
        if (wordAt(text, at + member.size() + 1).toLower() == u"constant")
            return static_cast<int>(at);
    }
    return -1;
}
