/*
 * Answers from a fixed table which arguments a built-in Oracle function takes. The table is
 * written by argument text, with the functions that share it listed beside, and table() turns it
 * round into a hash by function name on first use. Both public functions read that hash, which
 * does not change afterwards.
 */
#include "codeassist/hints/OracleFunctionArguments.h"

#include <QHash>

namespace {

// Adding a function means putting its name into the group with the same argument text, or adding a
// new group.
struct ArgumentGroup
{
    // A line feed separates alternative lists: the text of "round" and "trunc" splits into
    // "number, [decimal_places]" and "date, [format]", shown as two entries.
    const char *arguments;
    // Names must be in lower case to be found, and each belongs in one group only: a repeated name
    // would keep just the text of the later group.
    std::initializer_list<const char *> functions;
};

// Grouped by argument text; "number " (sign) keeps its blank.
const ArgumentGroup kGroups[] = {
    {"number", {"abs", "acos", "atan", "chr", "cos", "ceil", "cosh", "exp", "floor", "ln", "sin", "sinh", "sqrt", "tan"}},
    {"number ", {"sign"}},
    {"number, number", {"atan2", "corr"}},
    {"date, num_months", {"add_months"}},
    {"single_character", {"ascii"}},
    {"string", {"asciistr", "compose", "chartorowid", "hextoraw", "decompose", "upper", "lower", "length", "soundex",
                "initcap", "to_multi_byte", "to_single_byte", "to_yminterval"}},
    {"[distinct] n", {"avg", "stddev", "sum", "variance"}},
    {"directory, filename", {"bfilename"}},
    {"expr1, expr2", {"bitand", "covar_pop", "covar_samp", "nullif"}},
    {"expr1, expr2, ... expr_n", {"bin_to_num", "coalesce", "dense_rank", "greatest", "least"}},
    {"{expr|(subquery) | MULTISET(subquery)} AS type_name", {"cast"}},
    {"[distinct] expr", {"count", "max", "min"}},
    {"string1, string2", {"concat"}},
    {"string, new_char_set, old_char_set", {"convert"}},
    {"expression", {"deref", "stddev_pop", "stddev_samp", "to_clob", "to_nchar", "to_nclob", "var_pop", "var_samp", "vsize"}},
    {"expr, [return_format], [start_position], [length]", {"dump"}},
    {"timestamp_value, time_zone_value", {"from_tz"}},
    {"expression, search, result [, search, result]... [, default]", {"decode"}},
    {"[base,] expression", {"log"}},
    {"date", {"last_date"}},
    {"string, padded_length [, pad_string]", {"lpad"}},
    {"string [, trim_string]", {"ltrim"}},
    {"table, key", {"make_ref"}},
    {"m, n", {"mod"}},
    {"expression, value_if_null", {"nvl"}},
    {"expression, value_if_not_null, value_if_null", {"nvl2"}},
    {"date, zone1, zone2", {"new_time"}},
    {"date, day_of_week", {"next_day"}},
    {"string [, NLS_SORT = sort_sequence]", {"nlssort"}},
    {"number, expr", {"numtodsinterval", "numtoyminterval"}},
    {"base, exponent", {"power"}},
    {"raw", {"rawtohex"}},
    {"rowid", {"rowidtochar"}},
    {"number, [decimal_places]\ndate, [format]", {"round", "trunc"}},
    {"string, padded_length, [pad_string]", {"rpad"}},
    {"string, [trim_string]", {"rtrim"}},
    {"column, char", {"sys_connect_by_path"}},
    {"string, substring [, start_position [, nth_appearance]]", {"instr"}},
    {"string, start_position [,length]", {"substr"}},
    {"namespace, parameter, [length]", {"sys_context"}},
    {"string, [format], [nls_lang]", {"to_date", "to_number"}},
    {"expr, [format], [nls_lang]", {"to_char", "to_binary_double", "to_binary_float", "to_timestamp", "to_timestamp_tz"}},
    {"string, [nls_lang]", {"to_dsinterval"}},
    {"long", {"to_lob"}},
    {"string, search_str, replace_str", {"translate"}},
    {"[leading|trailing|both [trim_character] from trim_source", {"trim"}},
    {"timezone", {"tz_offset"}},
    {"option : entryid; sessionid; terminal; language; isdba; lang; instance; client_info", {"userenv"}},
    {"end_date, start_date", {"months_between"}},
};

// The hash is built by the first call and then shared. C++ initialises a local static once, even
// when several threads call at the same time, and the reference stays valid until the program
// ends.
const QHash<QString, QStringList> &table()
{
    static const QHash<QString, QStringList> byName = [] {
        QHash<QString, QStringList> names;
        for (const ArgumentGroup &group : kGroups) {
            // A text without a line feed gives a list of one entry. Blanks are kept, so the text
            // of "sign" stays distinct from that of "abs".
            const QStringList texts = QString::fromLatin1(group.arguments).split(u'\n');
            for (const char *function : group.functions)
                names.insert(QString::fromLatin1(function), texts);
        }
        return names;
    }();
    return byName;
}

} // namespace

// The lookup is exact: "abs" gives "number", while "ABS" gives nothing. An unknown name returns an
// empty list, so a caller can append the result without testing it.
QStringList OracleFunctionArguments(const QString &lowerCaseName)
{
    return table().value(lowerCaseName);
}

// Counts function names, not groups: "round" and "trunc" share one group and count as two.
int OracleFunctionCount()
{
    return int(table().size());
}
