/*
 * Builds pieces of Oracle SQL text and format masks from strings handed in; nothing here is sent
 * to a database. The script builders put an object's type, owner and source together into a
 * statement, leaving the case of names to shared helpers. Type labels come from one function,
 * which two small adapters feed with the columns of different dictionary views and which follows
 * the preference for writing char or byte after a length.
 */
#include "core/sqltext/DdlText.h"

#include "core/names/ObjectNames.h"
#include "core/services/HelperPreferences.h"

#include <QRandomGenerator>
#include <algorithm>
#include <QStringList>

namespace {

bool isZeroOrEmpty(const QString &number) { return number.isEmpty() || number == u"0"; }

QString charQualifier(const QString &char_used)
{
    // Character lengths are marked in every mode but Never, byte lengths only in mode Always. The
    // leading blank lets the result follow the number directly.
    const ByteCharPrecision mode = HelperPrefs::get().ByteCharPrecisionMode();
    if (char_used == u"C" && mode != ByteCharPrecision::Never)
        return QStringLiteral(" char");
    if (char_used == u"B" && mode == ByteCharPrecision::Always)
        return QStringLiteral(" byte");
    return {};
}

// The name a stored source begins with: up to the first blank, line break, "-" or "/" outside
// double quotes.
qsizetype writtenNameLength(const QString &source)
{
    // Blanks inside quotes belong to the name, so the source "Pay Roll" is, with the name in
    // double quotes, gives 10, both quotes included.
    bool quoted = false;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'-' || c == u'/'))
            return i;
    }
    return source.size();
}

// Lower case unless every letter of the name is an upper-case one.
bool writtenInLowerCase(const QString &name)
{
    // Other characters without case, such as a double quote, count as lower case: EMP_2 gives
    // false, but EMP in double quotes gives true. An empty name gives false.
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        return !c.isDigit() && c != u'_' && c != u'$' && c != u'#' && c.toLower() == c;
    });
}

} // namespace

QString GetFullCreateOrReplaceScript(const QString &AObjectType, const QString &AOwner, const QString &AName,
                                     const QString &AScript)
{
    const bool java = AObjectType.compare(QLatin1String("JAVA SOURCE"), Qt::CaseInsensitive) == 0;
    QString head;
    QString name;
    QString rest;
    // Stays true for Java, whose name comes from AName; the other branch ignores AName and takes
    // the name from the source.
    bool lower = true;
    if (java) {
        head = QStringLiteral("create or replace and compile java source named ");
        name = AnsiLowerCaseForObjName(AName) + QStringLiteral(" as\r\n");
        rest = AScript;
    } else {
        head = QStringLiteral("CREATE OR REPLACE ") + AObjectType.toUpper() + u' ';
        qsizetype start = 0;
        while (start < AScript.size() && AScript.at(start).isSpace())
            ++start;
        const QString source = AScript.mid(start);
        const qsizetype length = writtenNameLength(source);
        name = source.left(length);
        rest = source.mid(length);
        lower = writtenInLowerCase(name);
    }
    // Lowered before the owner is added, so that toLower() cannot alter an owner whose case
    // matters. With type PROCEDURE, no owner and the source "Raise_Pay is", the result is "create
    // or replace procedure Raise_Pay is".
    if (lower)
        head = head.toLower();
    if (!AOwner.isEmpty())
        head += (lower ? AnsiLowerCaseForObjName(AOwner) : AnsiUpperCaseForObjName(AOwner)) + u'.';
    return head + name + rest;
}

QString GetReCompileObjectScript(const QString &ObjectType, const QString &ObjectOwner, const QString &ObjectName,
                                 bool bDebug)
{
    static const QStringList debuggable = {QStringLiteral("PACKAGE"), QStringLiteral("PACKAGE "),
                                           QStringLiteral("PACKAGE BODY"), QStringLiteral("PROCEDURE"),
                                           QStringLiteral("FUNCTION")};
    QString type = ObjectType;
    // The part to compile is named after COMPILE, so " BODY" leaves the type here and comes back
    // at the end: PACKAGE BODY with bDebug gives ALTER PACKAGE, the name, then COMPILE DEBUG BODY.
    // The tests below therefore look at ObjectType, not type.
    type.remove(QStringLiteral(" BODY"));
    // A public synonym is no synonym of a user PUBLIC: it has a statement of its own.
    if (type == u"SYNONYM" && ObjectOwner.compare(QStringLiteral("PUBLIC"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ALTER PUBLIC SYNONYM ") + AnsiUpperCaseForObjName(ObjectName) + QStringLiteral(" COMPILE");
    QString script = QStringLiteral("ALTER ") + type + u' ' + AnsiUpperCaseForObjOwnName(ObjectOwner, ObjectName)
                     + QStringLiteral(" COMPILE");
    if (bDebug && debuggable.contains(ObjectType))
        script += QStringLiteral(" DEBUG");
    // Without this word Oracle would compile the package body along with the specification.
    if (ObjectType == u"PACKAGE")
        script += QStringLiteral(" SPECIFICATION");
    if (ObjectType.contains(QStringLiteral("BODY")))
        script += QStringLiteral(" BODY");
    return script;
}

QString GetFieldTypeLabel(const QString &data_type, const QString &data_precision, const QString &data_scale,
                          const QString &char_col_decl_length, const QString &data_length, const QString &char_used,
                          const QString &char_length)
{
    const QString type = data_type.toUpper();
    // Oracle keeps a column declared INTEGER as a NUMBER with scale 0 and no precision, which the
    // general path below would label plain NUMBER.
    if (type == u"NUMBER" && data_length == u"22"
        && ((data_precision.isEmpty() && data_scale == u"0") || (data_precision == u"38" && data_scale.isEmpty())))
        return QStringLiteral("INTEGER");
    if (type == u"FLOAT" && data_precision == u"126")
        return type;
    if (type == u"LONG" || type == u"CLOB" || type == u"NCLOB" || type.startsWith(QStringLiteral("INTERVAL")))
        return type;

    QString label = type;
    if (type != u"NUMBER" && (!isZeroOrEmpty(char_col_decl_length) || !isZeroOrEmpty(char_length))) {
        static const QStringList charLengthTypes = {QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR"),
                                                    QStringLiteral("CHAR"), QStringLiteral("NCHAR"),
                                                    QStringLiteral("NVARCHAR2")};
        static const QStringList qualifiedTypes = {QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR"),
                                                   QStringLiteral("CHAR")};
        // char_length counts characters and wins when given: a VARCHAR2 with char_length 100,
        // declared length 400 and char_used C gives "VARCHAR2(100 char)" unless the mode is Never.
        const bool useCharLength = charLengthTypes.contains(type) && !isZeroOrEmpty(char_length);
        label += u'(' + (useCharLength ? char_length : char_col_decl_length)
                 + (qualifiedTypes.contains(type) ? charQualifier(char_used) : QString()) + u')';
    }
    if (type == u"RAW")
        label += u'(' + data_length + u')';
    // Precision 10 gives "NUMBER(10,2)" with scale 2 but "NUMBER(10)" with scale 0.
    if (!data_precision.isEmpty())
        label += u'(' + data_precision + (isZeroOrEmpty(data_scale) ? QString() : u',' + data_scale) + u')';
    return label;
}

QString GetOracleDateFormat(const QString &d)
{
    QString mask = d.toUpper();
    // The longer run goes first: replacing MMM first would turn MMMM into MONM.
    mask.replace(QStringLiteral("MMMM"), QStringLiteral("MONTH"));
    mask.replace(QStringLiteral("MMM"), QStringLiteral("MON"));
    return mask;
}

QString GetOracleTimeFormat(const QString &t)
{
    QString mask = t.toUpper();
    // Has to come before the replacement of a lone N, which would turn NN into MIMI.
    mask.replace(QStringLiteral("NN"), QStringLiteral("MI"));
    mask.replace(QStringLiteral("HH"), QStringLiteral("HH24"));
    // A lone N (minutes without a leading zero) has no Oracle element of its own; MI is the nearest.
    mask.replace(QStringLiteral("N"), QStringLiteral("MI"));
    // A single H arrives here untouched, so "h:nn" becomes "HH24:MI". The check for HH24 keeps an
    // hour already converted from growing into "HH24HH2424".
    if (!mask.contains(QStringLiteral("HH24")) && mask.contains(u'H'))
        mask.replace(QStringLiteral("H"), QStringLiteral("HH24"));
    return mask;
}

QString NewExpPlnStatementID(const QString &AUser)
{
    static const QString dropped = QStringLiteral(" \t.'\"-[]");
    QString user;
    for (const QChar c : AUser)
        if (!dropped.contains(c))
            user += c;
    // The number is at most 2147483646, ten digits, so the longest id has 8 + 9 + 1 + 10 = 28
    // characters and the final left(30) cuts nothing.
    const quint32 number = QRandomGenerator::global()->bounded(2147483647u);
    const QString id = QStringLiteral("tesmora_") + user.left(9) + u'_' + QString::number(number);
    return id.left(30);
}

QString ColumnTypeLabel(const DictionaryRowText &text)
{
    return GetFieldTypeLabel(text("DATA_TYPE"), text("DATA_PRECISION"), text("DATA_SCALE"), text("CHAR_COL_DECL_LENGTH"),
                             text("DATA_LENGTH"), text("CHAR_USED"), text("CHAR_LENGTH"));
}

QString AttributeTypeLabel(const DictionaryRowText &text)
{
    return GetFieldTypeLabel(text("ATTR_TYPE_NAME"), text("PRECISION"), text("SCALE"), text("LENGTH"), text("LENGTH"),
                             text("CHAR_USED"), text("CHAR_LENGTH"));
}

QString QuotedStrTableDefault(const QString &s, const QString & /*column_type*/)
{
    return s;
}

QString TriggerSourceText(const QString &writtenOwner, const QString &description, const QString &whenClause,
                          const QString &body)
{
    QString text = QStringLiteral("CREATE OR REPLACE TRIGGER ");
    if (!writtenOwner.isEmpty())
        text += AnsiUpperCaseForObjName(writtenOwner) + u'.';
    // Nothing is put between the description and what follows, so it has to end in a blank or line
    // break. The parentheses are added here, so whenClause comes without them.
    text += description;
    if (!whenClause.isEmpty())
        text += QStringLiteral("when(") + whenClause + QStringLiteral(")\n");
    return text + body;
}
