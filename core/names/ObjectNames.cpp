/*
 * Decides when an Oracle name needs double quotes and writes, splits and changes the case of names
 * accordingly. Most public functions are thin: they choose the strict or ignore-case test and a
 * case change, and writeName does the work. withOwner and convertDelimited apply such a function
 * to an owner and name pair or to each item of a list. The owner rules also read the connected
 * user from MainSession and a setting from HelperPrefs, so their results can change with the
 * session.
 */
#include "core/names/ObjectNames.h"

#include "core/services/HelperPreferences.h"
#include "core/services/SessionServices.h"

#include <QStringList>

namespace {

bool isUpperAscii(QChar c) { return c >= u'A' && c <= u'Z'; }
bool isLowerAscii(QChar c) { return c >= u'a' && c <= u'z'; }
bool isDigitAscii(QChar c) { return c >= u'0' && c <= u'9'; }

// Letters are tested by ASCII range, so letters of other alphabets make a name not plain. "EMP_1"
// passes, "1EMP" fails on its first character, and "emp" passes only with ignoreCase.
bool isPlainName(const QString &name, bool ignoreCase)
{
    if (name.isEmpty())
        return false;
    const auto isLetter = [ignoreCase](QChar c) { return isUpperAscii(c) || (ignoreCase && isLowerAscii(c)); };
    if (!isLetter(name.front()))
        return false;
    for (const QChar c : name)
        if (!isLetter(c) && !isDigitAscii(c) && c != u'_' && c != u'$' && c != u'#')
            return false;
    return true;
}

QString quoted(const QString &name)
{
    QString inner = name;
    // Inner quotes are doubled before the outer pair is added: A"B becomes "A""B".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// A plain name comes back through changeCase, a well-formed quoted one as it stands, any other name quoted.
template<class CaseChange>
QString writeName(const QString &name, bool ignoreCase, CaseChange changeCase)
{
    // Tested before the plain check, because a name already quoted would otherwise be quoted a
    // second time.
    if (name.isEmpty() || IsQuotedIdentifier(name))
        return name;
    // With the strict test "emp" written without quotes is not plain and comes back quoted, its
    // case kept; with ignoreCase and toUpper it becomes EMP.
    if (isPlainName(name, ignoreCase))
        return changeCase(name);
    return quoted(name);
}

QString keepCase(const QString &name) { return name; }
QString toUpper(const QString &name) { return name.toUpper(); }
QString toLower(const QString &name) { return name.toLower(); }

QString withOwner(const QString &owner, const QString &name, QString (*write)(const QString &))
{
    const QString writtenName = write(name);
    if (!NeedAddOwner(owner))
        return writtenName;
    // Each part is written on its own, so the dot stays outside the quotes.
    return write(owner) + u'.' + writtenName;
}

QString changeCaseOutsideQuotes(const QString &name, bool upper)
{
    QString result = name;
    bool inQuotes = false;
    for (QChar &c : result) {
        // A doubled quote inside a quoted stretch switches the flag twice and so leaves it
        // unchanged: a."b""c".d in upper case gives A."b""c".D.
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (!inQuotes && (isUpperAscii(c) || isLowerAscii(c)))
            c = upper ? c.toUpper() : c.toLower();
    }
    return result;
}

bool isListBlank(QChar c) { return c.unicode() <= u' '; }

// Items of a delimited list: the delimiter and blanks separate, double quotes group ("" inside stands for ").
QStringList splitDelimited(const QString &text, QChar delimiter)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skipBlanks = [&] {
        while (i < n && isListBlank(text[i]))
            ++i;
    };
    skipBlanks();
    // Each pass reads one item, then at most one delimiter. Two delimiters in a row give an empty
    // item between them, so "A,,B" has three items. The enclosing quotes are not kept in the item.
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && !isListBlank(text[i]) && text[i] != delimiter)
                item += text[i++];
        }
        items << item;
        skipBlanks();
        if (i < n && text[i] == delimiter) {
            ++i;
            // A delimiter as the very last character still has an empty item behind it: "A," gives
            // "A" and an empty one.
            if (i == n)
                items << QString();
            skipBlanks();
        }
    }
    return items;
}

QString joinDelimited(const QStringList &items, QChar delimiter)
{
    QStringList written;
    for (const QString &item : items) {
        const bool needsQuotes = item.contains(u' ') || item.contains(u'"') || item.contains(delimiter);
        written << (needsQuotes ? quoted(item) : item);
    }
    QString result = written.join(delimiter);
    // Undoes the double quoting of items that convert had already quoted. My Name arrives here as
    // "My Name", quoted turns that into """My Name""", and this line brings it back to "My Name".
    result.replace(QStringLiteral("\"\"\""), QStringLiteral("\""));
    // Only commas get a space behind them; a list joined with ";" stays tight.
    result.replace(u',', QStringLiteral(", "));
    return result;
}

QString convertDelimited(const QString &names, QChar delimiter, QString (*convert)(const QString &))
{
    QStringList items = splitDelimited(names, delimiter);
    for (QString &item : items)
        item = convert(item.trimmed());
    return joinDelimited(items, delimiter);
}

} // namespace

qsizetype firstDotOutsideQuotes(const QString &text)
{
    bool inQuotes = false;
    // In "My.Schema".T the dot at index 3 is inside quotes and is passed over, and index 11 is
    // returned.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"')
            inQuotes = !inQuotes;
        else if (text[i] == u'.' && !inQuotes)
            return i;
    }
    return -1;
}

bool CheckNameForEngValid(const QString &AName) { return isPlainName(AName, false); }

bool CheckNameForEngValidIgnoreCase(const QString &AName) { return isPlainName(AName, true); }

QString TypedObjectName(const QString &typed, bool caseSensitive)
{
    QString name = typed;
    // Quotes are added only where they are missing, so emp and "emp" both end as "emp", while EMP
    // stays bare unless caseSensitive is set.
    if (caseSensitive || !CheckNameForEngValid(name)) {
        if (!name.startsWith(u'"'))
            name.prepend(u'"');
        // A lone double quote both starts and ends the name, so the size test is needed to give it
        // a closing partner.
        if (name.size() == 1 || !name.endsWith(u'"'))
            name.append(u'"');
    }
    // One identifier only: no double quote but the enclosing pair.
    const QString inner = name.startsWith(u'"') ? name.mid(1, name.size() - 2) : name;
    // An empty input has become a bare pair of quotes by now, so its inner part is empty and the
    // result is empty too. A"B is refused for the quote inside.
    return inner.isEmpty() || inner.contains(u'"') ? QString() : name;
}

bool IsQuotedIdentifier(const QString &AName)
{
    // Three characters are the minimum, so an empty pair of quotes does not count as an
    // identifier.
    if (AName.size() < 3 || AName.front() != u'"' || AName.back() != u'"')
        return false;
    const QStringView inner = QStringView(AName).mid(1, AName.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] != u'"')
            continue;
        // "A"."B" fails here, since its second quote is followed by a dot and not by another
        // quote. Without this test two joined identifiers would pass as one.
        if (i + 1 >= inner.size() || inner[i + 1] != u'"')
            return false;
        ++i;
    }
    return true;
}

QString GetEngName(const QString &AName) { return writeName(AName, false, keepCase); }

QString GetEngNameIgnoreCase(const QString &AName) { return writeName(AName, true, keepCase); }

QString GetEngName2(const QString &AOwner, const QString &AName)
{
    // Unlike withOwner, this writes any owner that is not empty, without asking NeedAddOwner.
    if (AOwner.isEmpty())
        return GetEngName(AName);
    return GetEngName(AOwner) + u'.' + GetEngName(AName);
}

QString GetEngOwnNameIgnoreCase(const QString &AOwner, const QString &AName)
{
    return withOwner(AOwner, AName, GetEngNameIgnoreCase);
}

QString AnsiUpperCaseForObjName(const QString &AName) { return writeName(AName, false, toUpper); }

QString AnsiLowerCaseForObjName(const QString &AName) { return writeName(AName, false, toLower); }

QString AnsiUpperCaseForObjNameIgnoreCase(const QString &AName) { return writeName(AName, true, toUpper); }

QString AnsiLowerCaseForObjNameIgnoreCase(const QString &AName) { return writeName(AName, true, toLower); }

QString AnsiUpperCaseForObjOwnName(const QString &AOwner, const QString &AName)
{
    return withOwner(AOwner, AName, AnsiUpperCaseForObjName);
}

QString AnsiUpperCaseForObjNameCharByChar(const QString &AName) { return changeCaseOutsideQuotes(AName, true); }

QString AnsiLowerCaseForObjNameCharByChar(const QString &AName) { return changeCaseOutsideQuotes(AName, false); }

QString AnsiUpperCaseForObjNameWithDelimiter(const QString &AName, QChar ADelimiter, bool IgnoreCase)
{
    return convertDelimited(AName, ADelimiter,
                            IgnoreCase ? AnsiUpperCaseForObjNameIgnoreCase : AnsiUpperCaseForObjName);
}

QString AnsiLowerCaseForObjNameWithDelimiter(const QString &AName, QChar ADelimiter, bool IgnoreCase)
{
    return convertDelimited(AName, ADelimiter,
                            IgnoreCase ? AnsiLowerCaseForObjNameIgnoreCase : AnsiLowerCaseForObjName);
}

QString DeleteKavichki(const QString &s)
{
    QString result = s;
    if (result.startsWith(u'"'))
        result.remove(0, 1);
    if (result.endsWith(u'"'))
        result.chop(1);
    return result;
}

void GetObjOwnAndName(const QString &AOwnAndName, QString &AOwn, QString &AName)
{
    if (AOwnAndName.isEmpty())
        return;
    // The input must not be the same string as AOwn, because AOwn is written before the name is
    // read from the input. For hr.emp the outputs are HR and EMP.
    const qsizetype dot = firstDotOutsideQuotes(AOwnAndName);
    if (dot < 0) {
        AOwn = MainSession::get().User();
        AName = AOwnAndName;
    } else {
        AOwn = AOwnAndName.left(dot);
        AName = AOwnAndName.mid(dot + 1);
    }
    AOwn = AnsiUpperCaseForObjNameIgnoreCase(AOwn);
    AName = AnsiUpperCaseForObjNameIgnoreCase(AName);
}

bool NeedAddOwner(const QString &AOwner)
{
    if (AOwner.isEmpty())
        return false;
    // The setting is asked first; the session user matters only when it is off. Case is ignored,
    // so hr and HR are the same owner.
    return HelperPrefs::get().AlwaysAddOwner()
           || AOwner.compare(MainSession::get().User(), Qt::CaseInsensitive) != 0;
}

QString GetFullVariantObjName(const QString &AOwner, const QString &AObject, const QString &AFunc)
{
    // For the connected user HR, with the setting off, HR, EMP_API and GET give EMP_API.GET; for
    // another user they give HR.EMP_API.GET.
    const QString name = AnsiUpperCaseForObjOwnName(AOwner, AObject);
    return AFunc.isEmpty() ? name : name + u'.' + AnsiUpperCaseForObjName(AFunc);
}

bool IsIdentDigitChar(QChar C) { return isDigitAscii(C); }

bool IsIdentLetterChar(QChar C)
{
    static const QString excluded = QStringLiteral("!%&'()*+,-./:;<=>?[\\]^{|}~@`\u0088\u00B9");
    return C.unicode() >= 33 && !excluded.contains(C);
}

// Digits need no test of their own, since IsIdentLetterChar already accepts them.
bool IsIdentChar(QChar C) { return IsIdentLetterChar(C); }
