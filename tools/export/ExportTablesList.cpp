/*
 * Prepares data for an export window without running a query itself. One part turns the owner
 * box's text into a table list statement plus the owner to bind, and the caller must bind :owner
 * exactly when an owner is returned. The other part supplies NLS_LANG values, either from a fixed
 * list or put together from parameter rows the caller has read. The functions keep no state
 * between calls apart from that list, which is built once.
 */
#include "tools/export/ExportTablesList.h"

#include "core/names/ObjectNames.h"

namespace {

// The %1 takes the owner condition or nothing. The percent sign in 'BIN$%' is followed by a quote
// and not a digit, so arg() leaves it alone. The left join keeps tables that have no comment row.
const QString kExportTablesListSql = QStringLiteral(
    "select t.owner, t.table_name, c.comments\n"
    "  from sys.all_tables t\n"
    "  left join sys.all_tab_comments c on c.owner = t.owner and c.table_name = t.table_name\n"
    " where t.table_name not like 'BIN$%'\n"
    "   and t.secondary = 'N'\n"
    "   and t.temporary = 'N'\n"
    "   and t.iot_name is null\n"
    "%1"
    " order by t.owner, t.table_name");

QString nonNullText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

ExportTablesListQuery ExportTablesList(const QString &ownerText, const QString &connectedUser)
{
    // The comparison is exact, case included: "<all users>" would be treated as an owner's name.
    if (ownerText == kExportAllUsers)
        return {kExportTablesListSql.arg(QString()), std::nullopt};
    // The connected user is used as passed in, while a typed name is first converted to its
    // dictionary form.
    const QString owner = ownerText == kExportCurrentUser ? connectedUser : AnsiUpperCaseForObjNameIgnoreCase(ownerText);
    // The name travels as a bind value and is not pasted into the statement, so quotes in it
    // cannot change the SQL.
    return {kExportTablesListSql.arg(QStringLiteral("   and t.owner = :owner\n")), owner};
}

const QStringList &NlsLangItems()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The items are lower case, whereas NlsLangFromParameters() keeps the case of its rows;
    // a comparison between the two has to allow for that.
    static const QStringList items = {
        QStringLiteral("american_america.we8mswin1252"),
        QStringLiteral("arabic_united arab emirates.ar8mswin1256"),
        QStringLiteral("brazilian portuguese_brazil.we8mswin1252"),
        QStringLiteral("bulgarian_bulgaria.cl8mswin1251"),
        QStringLiteral("canadian french_canada.we8mswin1252"),
        QStringLiteral("catalan_catalonia.we8mswin1252"),
        QStringLiteral("croatian_croatia.ee8mswin1250"),
        QStringLiteral("czech_czech republic.ee8mswin1250"),
        QStringLiteral("danish_denmark.we8mswin1252"),
        QStringLiteral("dutch_belgium.we8mswin1252"),
        QStringLiteral("dutch_the netherlands.we8mswin1252"),
        QStringLiteral("english_united kingdom.we8mswin1252"),
        QStringLiteral("estonian_estonia.blt8mswin1257"),
        QStringLiteral("finnish_finland.we8mswin1252"),
        QStringLiteral("french_france.we8mswin1252"),
        QStringLiteral("german_germany.we8mswin1252"),
        QStringLiteral("greek_greece.el8mswin1253"),
        QStringLiteral("hebrew_israel.iw8mswin1255"),
        QStringLiteral("hungarian_hungary.ee8mswin1250"),
        QStringLiteral("icelandic_iceland.we8mswin1252"),
        QStringLiteral("indonesian_indonesia.we8mswin1252"),
        QStringLiteral("italian_italy.we8mswin1252"),
        QStringLiteral("japanese_japan.ja16sjis"),
        QStringLiteral("korean_korea.ko16mswin949"),
        QStringLiteral("latin american spanish_venezuela.we8mswin1252"),
        QStringLiteral("latvian_latvia.blt8mswin1257"),
        QStringLiteral("lithuanian_lithuania.blt8mswin1257"),
        QStringLiteral("mexican spanish_mexico.we8mswin1252"),
        QStringLiteral("norwegian_norway.we8mswin1252"),
        QStringLiteral("polish_poland.ee8mswin1250"),
        QStringLiteral("portuguese_portugal.we8mswin1252"),
        QStringLiteral("romanian_romania.ee8mswin1250"),
        QStringLiteral("russian_cis.cl8mswin1251"),
        QStringLiteral("russian_cis.ru8pc866"),
        QStringLiteral("simplified chinese_china.zhs16gbk"),
        QStringLiteral("slovak_slovakia.ee8mswin1250"),
        QStringLiteral("spanish_spain.we8mswin1252"),
        QStringLiteral("swedish_sweden.we8mswin1252"),
        QStringLiteral("thai_thailand.th8tisascii"),
        QStringLiteral("traditional chinese_hong kong.zht16hkscs"),
        QStringLiteral("traditional chinese_hong kong.zht16hkscs2001"),
        QStringLiteral("traditional chinese_taiwan.zht16mswin950"),
        QStringLiteral("turkish_turkey.tr8mswin1254"),
        QStringLiteral("ukrainian_ukraine.cl8mswin1251"),
        QStringLiteral("vietnamese_vietnam.vn8mswin1258"),
    };
    return items;
}

std::optional<QString> NlsLangFromParameters(const QList<NlsParameter> &rows)
{
    // The first row with the name wins. A missing row and a null value both give an empty string,
    // so the checks below need not tell them apart.
    const auto valueOf = [&rows](QStringView parameter) {
        for (const NlsParameter &row : rows)
            if (row.parameter.compare(parameter, Qt::CaseInsensitive) == 0)
                return nonNullText(row.value);
        return QString();
    };
    const QString language = valueOf(u"NLS_LANGUAGE");
    const QString territory = valueOf(u"NLS_TERRITORY");
    if (language.isEmpty() || territory.isEmpty())
        return std::nullopt;
    // The character set may be absent, as it is in NLS_SESSION_PARAMETERS, and then the dot is
    // left out too. AMERICAN, AMERICA and AL32UTF8 give "AMERICAN_AMERICA.AL32UTF8"; without the
    // last, "AMERICAN_AMERICA".
    const QString characterSet = valueOf(u"NLS_CHARACTERSET");
    return language + QLatin1Char('_') + territory
           + (characterSet.isEmpty() ? QString() : QLatin1Char('.') + characterSet);
}
