#pragma once

#include <QString>
#include <functional>

// Small pieces of generated DDL and Oracle format masks.

// "ALTER <type> <owner.name> COMPILE [DEBUG] [SPECIFICATION|BODY]"; the owner only when NeedAddOwner says so.
QString GetReCompileObjectScript(const QString &ObjectType, const QString &ObjectOwner, const QString &ObjectName,
                                 bool bDebug);

// A complete CREATE OR REPLACE script from a unit's stored source whose leading type word(s) were
// removed: "CREATE OR REPLACE <type> [owner.]<name as the source writes it><rest of the source>", all in
// lower case when the written name is not plain upper case; for a JAVA SOURCE the
// "create or replace and compile java source named" form. An empty owner writes none.
QString GetFullCreateOrReplaceScript(const QString &AObjectType, const QString &AOwner, const QString &AName,
                                     const QString &AScript);

// A column's type as DDL writes it ("VARCHAR2(100 char)", "NUMBER(10,2)", "INTEGER"), from the dictionary's
// column values as text; the byte/char qualifier follows the preference.
// A stored trigger as a CREATE text. Another owner's trigger names its owner, so that compiling it
// replaces that trigger instead of making a copy in the user's schema.
QString TriggerSourceText(const QString &writtenOwner, const QString &description, const QString &whenClause,
                          const QString &body);

QString GetFieldTypeLabel(const QString &data_type, const QString &data_precision, const QString &data_scale,
                          const QString &char_col_decl_length, const QString &data_length, const QString &char_used,
                          const QString &char_length);

// GetFieldTypeLabel over one row of the dictionary, its values read by name (empty for a column the
// row lacks): a column of ALL_TAB_COLUMNS, or an attribute of ALL_TYPE_ATTRS, whose LENGTH stands for
// both the declared and the data length.
using DictionaryRowText = std::function<QString(const char *column)>;
QString ColumnTypeLabel(const DictionaryRowText &text);
QString AttributeTypeLabel(const DictionaryRowText &text);

// The text written after DEFAULT for a column of type column_type. Defaults come from the dictionary
// as SQL expressions (a quoted literal, a number, SYSDATE, a call such as USER), so every one is
// returned as it stands: quoting one again would change the column's default.
QString QuotedStrTableDefault(const QString &s, const QString &column_type);

// A display date mask as an Oracle mask: "dd mmmm yyyy" gives "DD MONTH YYYY".
QString GetOracleDateFormat(const QString &d);

// A display time mask as an Oracle mask: "hh:nn:ss" gives "HH24:MI:SS".
QString GetOracleTimeFormat(const QString &t);

// A fresh statement id for PLAN_TABLE: "tesmora_", the user name's first nine name characters, "_" and a
// random number; 30 characters at most.
QString NewExpPlnStatementID(const QString &AUser);
