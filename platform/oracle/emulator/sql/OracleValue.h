#pragma once

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/driver/OracleType.h"

#include <QByteArrayView>
#include <QVariant>

// A value as the driver interface hands it out for `type` (OracleType.h): fetched LOB columns
// become locators, out binds carry LOB content directly.
enum class LobForm { Locator, Content };
QVariant oracleValue(const QVariant &value, OracleType type, LobForm lobs);

// A value SQLite computed for a NUMBER, in the driver's form (qlonglong or exact Decimal). SQLite
// computes in binary floating point; 15 significant digits give back the decimal value a NUMBER
// would hold (0.1 + 0.2 is 0.3). Text that is no number passes unchanged.
QVariant oracleNumberValue(const QVariant &value);

// A number as a count or a position: whole (cut towards zero) and held within 64 bits, NaN as 0,
// so that no conversion is undefined; any count beyond a text's length serves as well as the largest.
qint64 wholeCount(double value);

// ORA-00932 for a value of type `got` where `expected` is wanted.
OracleError inconsistentDatatypes(const char *expected, const char *got);

// The longest VARCHAR2 a function returns in SQL (MAX_STRING_SIZE STANDARD) and in PL/SQL.
constexpr qsizetype longestSqlText = 4000;
constexpr qsizetype longestPlsqlText = 32767;

// LPAD and RPAD: `text` padded on the left or the right with `filler`, or cut, to `width`
// characters, and no longer than `longest`; empty (Oracle's NULL) for a width below 1 or no filler.
QString paddedText(const QString &text, double width, const QString &filler, bool left, qsizetype longest);

// INSTR: the 1-based position of the `occurrence`th `part` in `text`, searched from `start` (from the
// end for a negative start); 0 when there is none.
qint64 instrPosition(const QString &text, const QString &part, qint64 start, qint64 occurrence);

// A ROWID as Oracle's look: SQLite's row number in 18 characters of base 64, written into `text`.
constexpr int rowIdLength = 18;
QByteArrayView rowIdText(qint64 rowNumber, char (&text)[rowIdLength]);
