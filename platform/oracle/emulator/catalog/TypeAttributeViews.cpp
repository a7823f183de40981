/*
 * Derives the attributes of object types from their stored source text whenever the dictionary is
 * queried, with no table of attributes to keep up to date. The SQL function ORA_TYPE_ATTRIBUTES
 * loads a type's source, parses it, follows UNDER to the supertypes and returns one JSON array
 * with the topmost supertype's attributes first. The ALL_ view unfolds that array with json_each,
 * and the DBA_ and USER_ views select from it. The function must be registered on a connection
 * before the views are queried there, and the JSON keys it writes must match those the ALL_ view
 * extracts.
 */
#include "platform/oracle/emulator/catalog/TypeAttributeViews.h"

#include "platform/oracle/emulator/sqlite/SqliteCallback.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "platform/oracle/sql/SqlToken.h"
#include "platform/oracle/sql/WorkCheckpoint.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <vector>

namespace TypeAttributeViews {

namespace {

// How far a chain of supertypes is followed.
constexpr int kMaxSupertypes = 32;

bool opensMethod(const SqlToken &token)
{
    return token.isAnyWord({"MEMBER", "STATIC", "CONSTRUCTOR", "MAP", "ORDER", "FINAL", "NOT", "OVERRIDING", "INSTANTIABLE", "PRAGMA"});
}

// The name of the method an item of the list declares ("... MEMBER FUNCTION name ..."); empty for a pragma.
QString methodName(const SqlTokens &item)
{
    // Stopping one short of the end guarantees a token after the keyword. An empty item gives an
    // empty name, which parseObjectTypeSpec relies on.
    for (int i = 0; i + 1 < item.size(); ++i) {
        if (item.at(i).isAnyWord({"FUNCTION", "PROCEDURE"}))
            return item.at(i + 1).name();
    }
    return {};
}

// The parenthesis after a type name: its numbers and whether the length counts characters.
struct TypeArguments
{
    QList<int> numbers;
    bool charSemantics = false;

    // Without a given fallback, a missing number comes back as an invalid QVariant, which jsonOf
    // later turns into null.
    QVariant number(int index, const QVariant &otherwise = {}) const
    {
        return index < numbers.size() ? QVariant(numbers.at(index)) : otherwise;
    }
};

// Moves pos past the closing parenthesis, or leaves it alone when there is none to read, so the
// caller can go on with the words after it. (10,2) gives the numbers 10 and 2; (20 CHAR) gives 20
// and sets charSemantics.
TypeArguments readTypeArguments(const SqlTokens &tokens, int &pos)
{
    TypeArguments arguments;
    if (pos >= tokens.size() || !tokens.at(pos).isOperator(QLatin1StringView("(")))
        return arguments;
    for (++pos; pos < tokens.size() && !tokens.at(pos).isOperator(QLatin1StringView(")")); ++pos) {
        if (tokens.at(pos).kind == SqlToken::Number)
            arguments.numbers.append(tokens.at(pos).text.toInt());
        else if (tokens.at(pos).isWord(QLatin1StringView("CHAR")))
            arguments.charSemantics = true;
    }
    ++pos;
    return arguments;
}

// Fills the type columns of a built-in type; false for a name that is none.
bool describeBuiltin(Attribute &attribute, const QString &name, const SqlTokens &tokens, int pos)
{
    // From here on pos stands after any parenthesis, so the checks for PRECISION, WITH and RAW
    // look at the word that follows it.
    const TypeArguments arguments = readTypeArguments(tokens, pos);
    // Set even when the result turns out to be false; readAttribute then overwrites it with the
    // schema type's name.
    attribute.typeName = name;
    if (name == u"VARCHAR2" || name == u"VARCHAR" || name == u"CHAR" || name == u"NCHAR" || name == u"NVARCHAR2") {
        const bool national = name.startsWith(u'N');
        // A character type without a length counts as length 1.
        attribute.length = arguments.number(0, 1);
        attribute.characterSetName = national ? QStringLiteral("NCHAR_CS") : QStringLiteral("CHAR_CS");
        // The national types count in characters whatever the source says; the others do so only
        // with CHAR in the parenthesis.
        attribute.charUsed = national || arguments.charSemantics ? QStringLiteral("C") : QStringLiteral("B");
    } else if (name == u"CLOB" || name == u"NCLOB") {
        attribute.characterSetName = name == u"NCLOB" ? QStringLiteral("NCHAR_CS") : QStringLiteral("CHAR_CS");
    } else if (name == u"RAW") {
        attribute.length = arguments.number(0);
    } else if (name == u"NUMBER" || name == u"DECIMAL" || name == u"NUMERIC" || name == u"DEC") {
        const bool decimal = name != u"NUMBER";
        attribute.typeName = QStringLiteral("NUMBER");
        attribute.precision = arguments.number(0, decimal ? QVariant(38) : QVariant());
        // Needs the precision set just above. NUMBER leaves both empty, NUMBER(10) gives 10 and 0,
        // NUMBER(10,2) gives 10 and 2, and DECIMAL gives 38 and 0.
        attribute.scale = arguments.number(1, attribute.precision.isValid() ? QVariant(0) : QVariant());
    } else if (name == u"INTEGER" || name == u"INT" || name == u"SMALLINT") {
        attribute.typeName = QStringLiteral("INTEGER");
    } else if (name == u"FLOAT" || name == u"REAL") {
        attribute.typeName = QStringLiteral("FLOAT");
        // FLOAT precision counts binary digits, hence 126 as the default and 63 for REAL.
        attribute.precision = arguments.number(0, name == u"REAL" ? 63 : 126);
    } else if (name == u"DOUBLE" && isWordAt(tokens, pos, "PRECISION")) {
        attribute.typeName = QStringLiteral("FLOAT");
        attribute.precision = 126;
    } else if (name == u"TIMESTAMP") {
        // The fractional digits go into the scale: TIMESTAMP(3) WITH TIME ZONE gives 3, plain
        // TIMESTAMP gives 6.
        attribute.scale = arguments.number(0, 6);
        if (isWordAt(tokens, pos, "WITH"))
            attribute.typeName = isWordAt(tokens, pos + 1, "LOCAL") ? QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE")
                                                                     : QStringLiteral("TIMESTAMP WITH TIME ZONE");
    } else if (name == u"INTERVAL") {
        const bool yearToMonth = isWordAt(tokens, pos, "YEAR");
        attribute.typeName = yearToMonth ? QStringLiteral("INTERVAL YEAR TO MONTH") : QStringLiteral("INTERVAL DAY TO SECOND");
        // The precision follows the leading field and not the word INTERVAL, so it takes a second
        // read. In DAY(3) TO SECOND(4) the first read gives 3 and leaves at on TO; two tokens on,
        // the next read gives 4 as the scale. Where they are absent, 2 and 6 apply.
        int at = pos + 1;
        attribute.precision = readTypeArguments(tokens, at).number(0, 2);
        if (!yearToMonth) {
            at += 2; // TO SECOND
            attribute.scale = readTypeArguments(tokens, at).number(0, 6);
        }
    } else if (name == u"LONG") {
        if (isWordAt(tokens, pos, "RAW"))
            attribute.typeName = QStringLiteral("LONG RAW");
    } else {
        // These keep their name as it is and take no length, precision or scale. Any other name,
        // including DOUBLE without PRECISION, returns false and is then read as a type of the
        // schema.
        static const QStringList plain{QStringLiteral("DATE"), QStringLiteral("BLOB"), QStringLiteral("BFILE"),
                                       QStringLiteral("BINARY_FLOAT"), QStringLiteral("BINARY_DOUBLE"), QStringLiteral("ROWID"),
                                       QStringLiteral("UROWID"), QStringLiteral("XMLTYPE")};
        return plain.contains(name);
    }
    return true;
}

// One item of the attribute list ("name [REF] [owner.]type[(...)]").
Attribute readAttribute(const QString &owner, const SqlTokens &item)
{
    // The item must not be empty; parseObjectTypeSpec passes only items whose first token is a
    // name.
    Attribute attribute;
    attribute.name = item.at(0).name();
    int pos = 1;
    if (isWordAt(item, pos, "REF")) {
        attribute.typeMod = QStringLiteral("REF");
        ++pos;
    }
    // A name with no type after it keeps an empty type name.
    if (pos >= item.size())
        return attribute;
    const QString first = item.at(pos).name();
    const bool qualified = pos + 2 < item.size() && item.at(pos + 1).isOperator(QLatin1StringView("."));
    // A qualified name is never tried as a built-in type, so HR.DATE would stay a type of the
    // schema HR.
    if (!qualified && item.at(pos).kind == SqlToken::Word && describeBuiltin(attribute, first, item, pos + 1))
        return attribute;
    // A type of the schema: named with its owner, or the declaring type's owner's.
    attribute.typeOwner = qualified ? first : owner;
    attribute.typeName = qualified ? item.at(pos + 2).name() : first;
    return attribute;
}

} // namespace

ObjectTypeSpec parseObjectTypeSpec(const QString &owner, const QString &source)
{
    ObjectTypeSpec spec;
    const SqlTokens tokens = significantTokens(tokenizeSql(source));
    // The attribute list follows AS OBJECT or UNDER supertype; a collection type has none.
    int open = -1;
    // Looks for the parenthesis that opens the attribute list and picks up the supertype on the
    // way. It stops at the first one found.
    for (int i = 0; i < tokens.size() && open < 0; ++i) {
        WorkCheckpoint::pass();
        const SqlToken &token = tokens.at(i);
        // The supertype is taken to belong to the declaring type's owner unless a dot follows its
        // name: UNDER HR.PERSON_T moves HR to the owner and PERSON_T to the name.
        if (token.isWord(QLatin1StringView("UNDER")) && i + 1 < tokens.size()) {
            spec.superOwner = owner;
            spec.superName = tokens.at(i + 1).name();
            if (i + 3 < tokens.size() && tokens.at(i + 2).isOperator(QLatin1StringView("."))) {
                spec.superOwner = spec.superName;
                spec.superName = tokens.at(i + 3).name();
            }
        } else if ((token.isWord(QLatin1StringView("AS")) || token.isWord(QLatin1StringView("IS")))
                   && !isWordAt(tokens, i + 1, "OBJECT")) {
            // Returning here keeps the parenthesis of a collection such as AS VARRAY(10) OF NUMBER
            // from being read as an attribute list.
            return spec;
        } else if (token.isOperator(QLatin1StringView("("))) {
            open = i;
        }
    }
    if (open < 0)
        return spec;
    // Depth is 1 directly inside the list and higher inside a type's or a method's own
    // parentheses. Only a comma at depth 1 ends an item, so A NUMBER(10,2), B DATE splits into two
    // items and not three.
    int depth = 0;
    SqlTokens item;
    for (int i = open; i < tokens.size(); ++i) {
        WorkCheckpoint::pass();
        const SqlToken &token = tokens.at(i);
        // The increment happens at each opening parenthesis, but only the outermost one is
        // skipped; inner ones fall through and are kept in the item for readTypeArguments.
        if (token.isOperator(QLatin1StringView("(")) && depth++ == 0)
            continue;
        // The last item has no comma after it, so the closing parenthesis ends it as well. What
        // follows the list, such as NOT FINAL, is not read.
        const bool closes = token.isOperator(QLatin1StringView(")")) && --depth == 0;
        if (closes || (depth == 1 && token.isOperator(QLatin1StringView(",")))) {
            // An empty item also reaches the else branch, where methodName returns nothing, so
            // first() is not called on it there.
            if (!item.isEmpty() && item.first().isName() && !opensMethod(item.first()))
                spec.attributes.append(readAttribute(owner, item));
            else if (const QString method = methodName(item); !method.isEmpty()) {
                spec.methods.append(method);
                if (item.first().isWord(QLatin1StringView("MAP")))
                    spec.mapMethod = method;
            }
            item.clear();
            if (closes)
                break;
            continue;
        }
        item.append(token);
    }
    return spec;
}

namespace {

// Lines are joined with nothing between them, so each stored line has to bring its own line break.
// An unknown type has no rows and gives an empty string, which ends the chain in typeAttributes.
QString typeSource(sqlite3 *db, const QString &owner, const QString &name)
{
    return selectSqliteValue(db,
                             QStringLiteral("SELECT GROUP_CONCAT(TEXT, '') FROM (SELECT TEXT FROM emu_source WHERE OWNER = ? AND NAME = ? "
                                            "AND TYPE = 'TYPE' ORDER BY LINE)"),
                             {owner, name})
        .toString();
}

// Integers stay numbers in the JSON, so json_extract gives the views integers and not text; a JSON
// null becomes SQL NULL.
nlohmann::json jsonOf(const QVariant &value)
{
    if (!value.isValid())
        return nullptr;
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    return value.toString().toStdString();
}

// A NULL name or an unknown type gives an empty array, and json_each then yields no rows for it.
void typeAttributes(sqlite3_context *context, int, sqlite3_value **argv)
{
    guardedSqliteCall(context, [&] {
        const auto text = [](sqlite3_value *value) { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value))); };
        auto *db = static_cast<sqlite3 *>(sqlite3_user_data(context));
        // The type first, then its supertypes.
        std::vector<ObjectTypeSpec> chain;
        QString owner = text(argv[0]);
        QString name = text(argv[1]);
        // The limit counts the type itself, so at most 31 supertypes are followed. It also ends a
        // chain that leads back to itself. When a supertype's source is not found, the attributes
        // gathered so far are still returned.
        for (int depth = 0; depth < kMaxSupertypes && !name.isEmpty(); ++depth) {
            const QString source = typeSource(db, owner, name);
            if (source.isEmpty())
                break;
            chain.push_back(parseObjectTypeSpec(owner, source));
            owner = chain.back().superOwner;
            name = chain.back().superName;
        }
        nlohmann::json rows = nlohmann::json::array();
        // Walked backwards so that inherited attributes take the first positions. If EMPLOYEE_T
        // with SALARY is under PERSON_T with NAME and BORN, the array holds NAME, BORN, SALARY,
        // which the view numbers 1, 2, 3.
        for (auto spec = chain.crbegin(); spec != chain.crend(); ++spec) {
            // Only the last step of the reverse walk, the type asked for, has nothing after it;
            // each earlier one is a supertype.
            const bool inherited = std::next(spec) != chain.crend();
            for (const Attribute &attribute : spec->attributes) {
                rows.push_back({{"name", attribute.name.toStdString()},
                                {"mod", jsonOf(attribute.typeMod)},
                                {"typeOwner", jsonOf(attribute.typeOwner)},
                                {"typeName", attribute.typeName.toStdString()},
                                {"length", jsonOf(attribute.length)},
                                {"precision", jsonOf(attribute.precision)},
                                {"scale", jsonOf(attribute.scale)},
                                {"charset", jsonOf(attribute.characterSetName)},
                                {"inherited", inherited ? "YES" : "NO"},
                                {"charUsed", jsonOf(attribute.charUsed)}});
            }
        }
        const std::string json = rows.dump();
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the string is gone
        // when the call ends.
        sqlite3_result_text(context, json.c_str(), int(json.size()), SQLITE_TRANSIENT);
    });
}

} // namespace

void registerFunctions(sqlite3 *db)
{
    // The connection is handed over as user data so that the function can query emu_source on it.
    // It is not flagged deterministic, as its result depends on that table and not on its
    // arguments alone.
    sqlite3_create_function_v2(db, "ORA_TYPE_ATTRIBUTES", 2, SQLITE_UTF8, db, typeAttributes, nullptr, nullptr, nullptr);
}

QStringList viewStatements()
{
    // A key that typeAttributes does not write gives a column of NULLs and no error, so a renamed
    // key must be changed in both places.
    const auto field = [](const char *key) { return QStringLiteral("json_extract(A.value, '$.%1')").arg(QLatin1StringView(key)); };
    // The first arg() call fills markers 1 to 9 and leaves %10 for the second. json_each takes its
    // argument from the emu_objects row beside it, so each valid type is expanded on its own, and
    // its zero-based key plus 1 becomes ATTR_NO.
    const QString all = QStringLiteral(
        "CREATE TEMP VIEW \"SYS.ALL_TYPE_ATTRS\" AS SELECT O.OWNER AS OWNER, O.OBJECT_NAME AS TYPE_NAME, %1 AS ATTR_NAME, "
        "%2 AS ATTR_TYPE_MOD, %3 AS ATTR_TYPE_OWNER, %4 AS ATTR_TYPE_NAME, %5 AS LENGTH, %6 AS PRECISION, %7 AS SCALE, "
        "%8 AS CHARACTER_SET_NAME, A.key + 1 AS ATTR_NO, %9 AS INHERITED, %10 AS CHAR_USED "
        "FROM emu_objects O, json_each(ORA_TYPE_ATTRIBUTES(O.OWNER, O.OBJECT_NAME)) A "
        "WHERE O.OBJECT_TYPE = 'TYPE' AND O.STATUS = 'VALID'")
                              .arg(field("name"), field("mod"), field("typeOwner"), field("typeName"), field("length"),
                                   field("precision"), field("scale"), field("charset"), field("inherited"))
                              .arg(field("charUsed"));
    // As the server's: the DBA_ form has no CHAR_USED, the USER_ form neither it nor OWNER.
    const QString common = QStringLiteral("TYPE_NAME, ATTR_NAME, ATTR_TYPE_MOD, ATTR_TYPE_OWNER, ATTR_TYPE_NAME, LENGTH, PRECISION, "
                                          "SCALE, CHARACTER_SET_NAME, ATTR_NO, INHERITED");
    // The other two forms select from the ALL_ view, so a change to the parsing or to a shared
    // column reaches them too. ORA_USER() is evaluated at query time, so the USER_ form follows
    // the current user.
    return {all,
            QStringLiteral("CREATE TEMP VIEW \"SYS.DBA_TYPE_ATTRS\" AS SELECT OWNER, %1 FROM \"SYS.ALL_TYPE_ATTRS\"").arg(common),
            QStringLiteral("CREATE TEMP VIEW \"SYS.USER_TYPE_ATTRS\" AS SELECT %1 FROM \"SYS.ALL_TYPE_ATTRS\" WHERE OWNER = ORA_USER()")
                .arg(common)};
}

} // namespace TypeAttributeViews
