#include "codeassist/text/ScriptObject.h"

#include "core/names/ObjectNames.h"
#include "core/objects/ObjectKinds.h"
#include "core/services/SessionServices.h"
#include "core/sqltext/StatementText.h"
#include "core/sqltext/TextSearch.h"

#include <QStringList>

namespace {

// Only the head of a script decides; a long leading comment is still skipped whole.
constexpr qsizetype kHeadChars = 200;

QString trimmedLeft(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

// The first word up to a blank, and the text after that blank.
QString takeWord(QString &s)
{
    const qsizetype blank = s.indexOf(u' ');
    const QString word = blank < 0 ? s : s.left(blank);
    s = blank < 0 ? QString() : trimmedLeft(s.mid(blank + 1));
    return word;
}

// The script's head in one line of lower-case words (quoted names keep their case).
QString normalizedHead(const QString &Text)
{
    QString head = AnsiLowerCaseForObjNameCharByChar(DeleteCommentsLeft(Text).left(kHeadChars));
    head.replace(u'\r', u' ').replace(u'\n', u' ');
    while (head.contains(QLatin1String("  ")))
        head.replace(QLatin1String("  "), QLatin1String(" "));
    return head;
}

// True when the text after a "/" line (not among the last four lines) creates the body of `type`.
bool holdsBodyAfterSlashLine(const QString &Text, TObjectTypeWj type)
{
    const QStringList lines = Text.split(u'\n');
    for (qsizetype i = 1; i < lines.size() - 4; ++i) {
        QString line = lines[i];
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (line == u"/") {
            const QString rest = lines.mid(i + 1).join(u'\n');
            return GetOraObjectWjFromScript(rest, false).ObjectType == GetWjObjectBody(type);
        }
    }
    return false;
}

} // namespace

TOraObjectWj GetOraObjectWjFromScript(const QString &Text, bool ADopCheck)
{
    TOraObjectWj result;
    QString s = normalizedHead(Text);
    if (!s.startsWith(QLatin1String("create ")))
        return result;
    for (const char *prefix : {"create or replace and compile ", "create or replace and resolve ", "create and resolve ",
                               "create and compile ", "create or replace ", "create "}) {
        const qsizetype at = s.indexOf(QLatin1String(prefix));
        if (at >= 0) {
            s = trimmedLeft(s.mid(at + qsizetype(qstrlen(prefix))));
            break;
        }
    }
    // Words that DBMS_METADATA and hand-written scripts put before the kind.
    static const QStringList kindPrefixes = {QStringLiteral("editionable"), QStringLiteral("noneditionable"),
                                             QStringLiteral("editioning"),  QStringLiteral("force"),
                                             QStringLiteral("noforce"),     QStringLiteral("public"),
                                             QStringLiteral("unique"),      QStringLiteral("bitmap"),
                                             QStringLiteral("global"),      QStringLiteral("temporary")};
    bool publicObject = false;
    while (kindPrefixes.contains(s.section(u' ', 0, 0)))
        publicObject = takeWord(s) == u"public" || publicObject;
    if (!s.contains(u' '))
        return result;
    QString kind = takeWord(s);
    const QString next = s.section(u' ', 0, 0);
    if (next == u"body" || next == u"view" || next == u"class" || next == u"source" || next == u"table"
        || next == u"group") {
        kind += u' ' + takeWord(s);
    }
    TObjectTypeWj type = GetObjectTypeFromText(kind);
    if (ADopCheck && (type == wjPackage || type == wjType) && !holdsBodyAfterSlashLine(Text, type))
        type = GetWjObjectHeader(type);
    s = trimmedLeft(s);
    if (type == wjJava_Source && s.startsWith(QLatin1String("named ")))
        s = trimmedLeft(s.mid(6));

    qsizetype end = 0;
    while (end < s.size() && (IsIdentChar(s[end]) || s[end] == u'.'))
        ++end;
    const QString name = AnsiUpperCaseForObjNameCharByChar(s.left(end).trimmed());
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0) {
        result.ObjectName = DeleteKavichki(name);
    } else {
        result.ObjectOwner = DeleteKavichki(name.left(dot).trimmed());
        result.ObjectName = DeleteKavichki(trimmedLeft(name.mid(dot + 1)));
    }
    if (result.ObjectOwner.isEmpty() && publicObject)
        result.ObjectOwner = QStringLiteral("PUBLIC");
    if (result.ObjectOwner.isEmpty() && MainSession::get().Connected())
        result.ObjectOwner = MainSession::get().User();
    result.ObjectFullName =
        result.ObjectOwner.isEmpty() ? result.ObjectName : result.ObjectOwner + u'.' + result.ObjectName;
    result.ObjectType = type;
    return result;
}

QString GetTriggerObjectName(const QString &ASQL)
{
    const QString s = ASQL.left(1500).toLower();
    const qsizetype trigger = s.indexOf(QLatin1String("trigger"));
    if (trigger < 0 || !s.contains(QLatin1String("create")))
        return {};
    const int on = FindText(s, QStringLiteral("on"), true, true, int(trigger) + 1 + 10);
    if (on < 1)
        return {};
    const QString rest = DeleteCommentsLeft(s.mid(on - 1 + 2, 1000));
    qsizetype end = 0;
    while (end < rest.size() && (IsIdentChar(rest[end]) || rest[end] == u'.'))
        ++end;
    return rest.left(end).toUpper();
}
