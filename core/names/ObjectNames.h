#pragma once

#include <QChar>
#include <QString>

// How Oracle names are written in generated SQL and captions.
//
// A plain name needs no double quotes: A to Z first, then A to Z, 0 to 9, "_", "$" or "#". Names read from the
// dictionary use the strict test; names the user typed use the ignore-case test, which also accepts a to z.
// A name that starts with a double quote is kept as it stands only when it is one well-formed quoted
// identifier (inner double quotes doubled); any other name that is not plain is quoted.
// Every routine returns an empty name unchanged.

bool CheckNameForEngValid(const QString &AName);
bool CheckNameForEngValidIgnoreCase(const QString &AName);

// True for one double-quoted identifier whose inner double quotes are all doubled.
bool IsQuotedIdentifier(const QString &AName);

QString GetEngName(const QString &AName);
QString GetEngNameIgnoreCase(const QString &AName);

// OWNER.NAME through GetEngName; the name alone for an empty owner.
QString GetEngName2(const QString &AOwner, const QString &AName);

// The name through GetEngNameIgnoreCase, with the owner in front when NeedAddOwner says so.
QString GetEngOwnNameIgnoreCase(const QString &AOwner, const QString &AName);

// Plain names in upper (lower) case; other names quoted, their case kept.
QString AnsiUpperCaseForObjName(const QString &AName);
QString AnsiLowerCaseForObjName(const QString &AName);
QString AnsiUpperCaseForObjNameIgnoreCase(const QString &AName);
QString AnsiLowerCaseForObjNameIgnoreCase(const QString &AName);

// The name through AnsiUpperCaseForObjName, with the owner in front when NeedAddOwner says so.
QString AnsiUpperCaseForObjOwnName(const QString &AOwner, const QString &AName);

// Changes the case of the ASCII letters outside double-quoted stretches only.
QString AnsiUpperCaseForObjNameCharByChar(const QString &AName);
QString AnsiLowerCaseForObjNameCharByChar(const QString &AName);

// A list of names separated by ADelimiter (blanks also separate, double quotes group): each item converted,
// the list joined again with ", " after every comma.
QString AnsiUpperCaseForObjNameWithDelimiter(const QString &AName, QChar ADelimiter, bool IgnoreCase);
QString AnsiLowerCaseForObjNameWithDelimiter(const QString &AName, QChar ADelimiter, bool IgnoreCase);

// Removes one leading and then one trailing double quote.
QString DeleteKavichki(const QString &s);

// A name the user typed for a new object, as generated SQL writes it: in double quotes when case-sensitive
// or not a plain upper-case identifier, else as typed. Empty when it cannot be one identifier (a double
// quote inside).
QString TypedObjectName(const QString &typed, bool caseSensitive);

// Where OWNER.NAME splits: the first dot outside double quotes ("My.Schema".T keeps its dot); -1 when none.
qsizetype firstDotOutsideQuotes(const QString &text);

// Splits OWNER.NAME at the first dot outside double quotes; without a dot the owner is the connected user. Both parts come back
// through AnsiUpperCaseForObjNameIgnoreCase. An empty input leaves both outputs untouched.
void GetObjOwnAndName(const QString &AOwnAndName, QString &AOwn, QString &AName);

// False for an empty owner; true when "Always add owner name" is on or the owner is not the connected user.
bool NeedAddOwner(const QString &AOwner);

// The name written in captions and generated SQL: AnsiUpperCaseForObjName of the object, "OWNER." in front when
// NeedAddOwner says so, "." and the member behind when AFunc is given.
QString GetFullVariantObjName(const QString &AOwner, const QString &AObject, const QString &AFunc = {});

bool IsIdentDigitChar(QChar C);
// Every character from code 33 up except ASCII punctuation other than '"', '#', '$' and '_', and except
// U+0088 and U+00B9: letters of every alphabet and digits count, blanks and control characters do not.
bool IsIdentLetterChar(QChar C);
bool IsIdentChar(QChar C);
