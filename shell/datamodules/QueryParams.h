#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

class SqlCommand;
struct BindValue;

inline constexpr int kNameParameterSize = 30;

// Makes `param` an input string of `size` characters: how owners, object names and types bind.
void DeclareNameParam(BindValue &param, int size = kNameParameterSize);

// What a `&name` macro of a query text may receive. Macros become part of the SQL text, so they never take
// text from outside as it is: a name goes through the quoting helper, and a fragment is one of the program's
// own texts, fixed when the program is compiled.
class MacroValue
{
public:
    // A literal of the program's own code; other text does not compile.
    struct Fragment
    {
        consteval Fragment(const char *fixedText)
            : text(fixedText)
        {
        }
        const char *text;
    };

    MacroValue() = default;
    // An object's name as the dictionary holds it, written as it stands when plain, else quoted. Throws Error
    // for a name with a double quote, which no Oracle identifier holds.
    static MacroValue name(const QString &objectName);
    // The "&DBLink" macro: "@" and a database link's name. Throws Error for anything else.
    static MacroValue dbLink(const QString &linkName);
    // Such as "is null" or "= :y".
    static MacroValue fragment(Fragment fixed);
    // A string literal of any text: in single quotes, its quotes doubled.
    static MacroValue literal(const QString &text);

    const QString &sql() const { return m_sql; }

private:
    explicit MacroValue(QString sql)
        : m_sql(std::move(sql))
    {
    }

    QString m_sql;
};
Q_DECLARE_METATYPE(MacroValue)

// Binds values to a query's or statement's text by name: a parameter of that name first, else a
// macro; an unknown name ends the action with an error naming it. The short names of owners,
// object names, types and constraints bind as input strings of at least 30 characters. A macro takes a
// MacroValue (or a null value for nothing); any other value ends the action with an error naming the macro.
void SetQueryParams(SqlCommand &command, const QStringList &ParamsNames, const QVariantList &ParamsValues);
