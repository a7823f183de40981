/*
 * Turns an object type's source into package source by editing text, with tokens serving to find
 * the offsets. specification cuts the parenthesised list into attributes and methods and assembles
 * a new package around them, while body collects edits over the whole source and leaves the text
 * between them as it was. Both recognise methods with methodAt and reshape them with headerEdits,
 * so a method's heading comes out alike in the specification and the body.
 */
#include "platform/oracle/emulator/plsql/ObjectTypeSource.h"

#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/sql/SqlToken.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace plsql::ObjectTypeSource {

namespace {

struct Edit
{
    int from;
    int length;
    QString text;
};

// Offsets refer to the unedited text, so edits go in from the back, where a change of length
// cannot shift those still to come. On `AB`, replacing A by `xy` and B by `z` goes through `Az` to
// `xyz`. Edits must not overlap.
QString applied(QString text, QList<Edit> edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.from < b.from; });
    for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit)
        text.replace(edit->from, edit->length, edit->text);
    return text;
}

int endOf(const SqlToken &token)
{
    return token.offset + int(token.text.size());
}

enum class MethodKind { Member, Static, Constructor };

struct MethodHeader
{
    MethodKind kind;
    int keyword; // FUNCTION or PROCEDURE
    const char *ordering = nullptr; // "MAP" or "ORDER" for the method that orders the type's objects
};

// A method's heading starting at `at`: [NOT] [OVERRIDING | FINAL | INSTANTIABLE]... [MAP | ORDER]
// MEMBER | STATIC | CONSTRUCTOR, then FUNCTION or PROCEDURE.
std::optional<MethodHeader> methodAt(const SqlTokens &tokens, int at)
{
    int i = at;
    const char *ordering = nullptr;
    for (; i < tokens.size() && tokens.at(i).isAnyWord({"NOT", "OVERRIDING", "FINAL", "INSTANTIABLE", "MAP", "ORDER"}); ++i) {
        if (tokens.at(i).isAnyWord({"MAP", "ORDER"}))
            ordering = tokens.at(i).isWord(QLatin1StringView("MAP")) ? "MAP" : "ORDER";
    }
    // Requires a token after FUNCTION or PROCEDURE, so callers may read the method's name at
    // keyword + 1 without a check.
    if (i + 2 >= tokens.size() || !tokens.at(i + 1).isAnyWord({"FUNCTION", "PROCEDURE"}))
        return std::nullopt;
    if (tokens.at(i).isWord(QLatin1StringView("MEMBER")))
        return MethodHeader{MethodKind::Member, i + 1, ordering};
    if (tokens.at(i).isWord(QLatin1StringView("STATIC")))
        return MethodHeader{MethodKind::Static, i + 1};
    if (tokens.at(i).isWord(QLatin1StringView("CONSTRUCTOR")))
        return MethodHeader{MethodKind::Constructor, i + 1};
    return std::nullopt;
}

// The edits that make the heading at `at` a package routine's: the qualifiers go, SELF becomes the
// first parameter where the method has one, a constructor takes its package name and returns the type.
QList<Edit> headerEdits(const SqlTokens &tokens, int at, const MethodHeader &header, const QString &type)
{
    const QString quoted = quotedIdentifier(type);
    // Deletes from the first qualifier up to the keyword: `MAP MEMBER FUNCTION f` becomes
    // `FUNCTION f`. A static method needs no more than this.
    QList<Edit> edits{{tokens.at(at).offset, tokens.at(header.keyword).offset - tokens.at(at).offset, QString()}};
    const int name = header.keyword + 1;
    if (header.kind == MethodKind::Static)
        return edits;
    if (header.kind == MethodKind::Constructor)
        edits.append({tokens.at(name).offset, int(tokens.at(name).text.size()), quotedIdentifier(constructorName(type))});
    const bool procedure = tokens.at(header.keyword).isWord(QLatin1StringView("PROCEDURE"));
    // `PROCEDURE p` becomes `PROCEDURE p(SELF IN OUT T)`, and `FUNCTION f(x NUMBER)` becomes
    // `FUNCTION f(SELF T, x NUMBER)`, with T as quotedIdentifier writes it. A heading that already
    // names SELF first keeps its own declaration.
    const QString self = QStringLiteral("SELF %1%2").arg(procedure || header.kind == MethodKind::Constructor ? QStringLiteral("IN OUT ") : QString(), quoted);
    const bool parameters = name + 1 < tokens.size() && tokens.at(name + 1).isOperator(QLatin1StringView("("));
    if (!parameters)
        edits.append({endOf(tokens.at(name)), 0, u'(' + self + u')'});
    else if (!(name + 2 < tokens.size() && tokens.at(name + 2).isWord(QLatin1StringView("SELF"))))
        edits.append({endOf(tokens.at(name + 1)), 0, self + QStringLiteral(", ")});
    if (header.kind == MethodKind::Constructor) {
        // RETURN SELF AS RESULT
        for (int i = name + 1; i + 3 < tokens.size(); ++i) {
            if (tokens.at(i).isWord(QLatin1StringView("RETURN")) && tokens.at(i + 1).isWord(QLatin1StringView("SELF"))
                && tokens.at(i + 2).isWord(QLatin1StringView("AS")) && tokens.at(i + 3).isWord(QLatin1StringView("RESULT"))) {
                // RETURN itself stays; the three words after it give way to the type's name.
                edits.append({tokens.at(i + 1).offset, endOf(tokens.at(i + 3)) - tokens.at(i + 1).offset, quoted});
                break;
            }
        }
    }
    return edits;
}

// The item is tokenized again so that offsets count from its own start, not from the start of the
// type's source.
QString editedHeader(const QString &item, const QString &type)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(item));
    const auto header = methodAt(tokens, 0);
    return header ? applied(item, headerEdits(tokens, 0, *header, type)) : QString();
}

} // namespace

QString constructorName(const QString &type)
{
    return type + QStringLiteral("$NEW");
}

QString specification(const QString &name, const QString &typeSource)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(typeSource));
    int open = -1;
    // The first AS or IS decides; when OBJECT and a parenthesis do not follow it, the result is
    // empty.
    for (int i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens.at(i).isAnyWord({"AS", "IS"})) {
            if (tokens.at(i + 1).isWord(QLatin1StringView("OBJECT")) && tokens.at(i + 2).isOperator(QLatin1StringView("(")))
                open = i + 2;
            break;
        }
    }
    if (open < 0)
        return {};
    QStringList attributes;
    QStringList methods;
    QString ordering; // MAP name or ORDER name
    int depth = 0;
    int itemStart = open + 1;
    for (int i = open; i < tokens.size(); ++i) {
        WorkCheckpoint::pass();
        const SqlToken &token = tokens.at(i);
        // The depth changes at each parenthesis, but items end just at depth 1. In `(a
        // NUMBER(10,2), b DATE)` the comma inside NUMBER is at depth 2 and is passed over; the
        // next one, at depth 1, ends `a NUMBER(10,2)`.
        if (token.isOperator(QLatin1StringView("(")) && depth++ == 0)
            continue;
        const bool closes = token.isOperator(QLatin1StringView(")")) && --depth == 0;
        if (!closes && !(depth == 1 && token.isOperator(QLatin1StringView(","))))
            continue;
        // An empty item is skipped, since its last token would lie before its first.
        if (itemStart < i) {
            const QString item = typeSource.mid(tokens.at(itemStart).offset, endOf(tokens.at(i - 1)) - tokens.at(itemStart).offset);
            if (const auto header = methodAt(tokens, itemStart)) {
                methods.append(editedHeader(item, name) + u';');
                if (header->ordering)
                    ordering = QStringLiteral(" %1 %2").arg(QLatin1StringView(header->ordering), quotedIdentifier(tokens.at(header->keyword + 1).name()));
            }
            else if (!tokens.at(itemStart).isWord(QLatin1StringView("PRAGMA")))
                attributes.append(item);
        }
        itemStart = i + 1;
        if (closes)
            break;
    }
    const QString quoted = quotedIdentifier(name);
    // One arg call fills the places in a single pass, so a `%1` within the user's own text is not
    // taken for a placeholder.
    return QStringLiteral("PACKAGE %1 IS TYPE %1 IS OBJECT (%2)%3; %4 END;").arg(quoted, attributes.join(QStringLiteral(", ")), ordering, methods.join(u' '));
}

QString body(const QString &name, const QString &bodySource)
{
    const SqlTokens tokens = significantTokens(tokenizeSql(bodySource));
    QList<Edit> edits;
    bool inConstructor = false;
    for (int i = 0; i < tokens.size(); ++i) {
        WorkCheckpoint::pass();
        const SqlToken &token = tokens.at(i);
        // With no edit made yet this can match once, at the head: `TYPE BODY t` becomes `PACKAGE
        // BODY t`.
        if (token.isWord(QLatin1StringView("TYPE")) && i + 1 < tokens.size() && tokens.at(i + 1).isWord(QLatin1StringView("BODY")) && edits.isEmpty()) {
            edits.append({token.offset, int(token.text.size()), QStringLiteral("PACKAGE")});
            continue;
        }
        if (const auto header = methodAt(tokens, i)) {
            edits.append(headerEdits(tokens, i, *header, name));
            inConstructor = header->kind == MethodKind::Constructor;
            // Jumps to the method's name. Going on token by token, `MAP MEMBER FUNCTION f` would
            // match again at MEMBER and add edits overlapping the first ones.
            i = header->keyword + 1;
            continue;
        }
        // A constructor's bare RETURN gives back SELF.
        if (inConstructor && token.isWord(QLatin1StringView("RETURN")) && i + 1 < tokens.size() && tokens.at(i + 1).isOperator(QLatin1StringView(";")))
            edits.append({endOf(token), 0, QStringLiteral(" SELF")});
    }
    return applied(bodySource, edits);
}

} // namespace plsql::ObjectTypeSource
