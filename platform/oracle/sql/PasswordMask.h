#pragma once

#include <QString>

// Statement texts as the program shows or hands them on (the SQL monitor, logs): without the passwords
// they set. Words are found as the server reads them, so comments and line breaks between IDENTIFIED and
// BY hide nothing.
struct MaskedStatement
{
    QString text;
    // The statement sets a password (IDENTIFIED BY, also within dynamic SQL text; CONNECT user/password;
    // PASSWORD): none of its bind values may be shown.
    bool setsPassword = false;
};

// Each password replaced by "********": after IDENTIFIED BY [VALUES] and the old one after REPLACE, also
// inside string literals; the password of "connect user/password@db"; the arguments after the user of a
// "password" command. A password bound as :name keeps its placeholder.
MaskedStatement MaskPasswordsOf(const QString &sql);

inline QString MaskPasswords(const QString &sql)
{
    return MaskPasswordsOf(sql).text;
}
