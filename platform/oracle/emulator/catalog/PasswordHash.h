#pragma once

#include <QString>

// The stored form of a user's password: PBKDF2 with HMAC-SHA-256 over a random salt of the user's
// own, written with its work factor (the iteration count) as "PBKDF2-SHA256$<work factor>$<salt>$<key>"
// (salt and key in base64), so that each hash is checked at the factor it was made with.
namespace PasswordHash {

// About a tenth of a second or less for a logon on a common machine.
constexpr int DefaultWorkFactor = 30000;
// For tests, whose fixtures make users by the hundred.
constexpr int MinimumWorkFactor = 1;

QString make(const QString &password, int workFactor);
// An older file's unsalted SHA-256 hash of "USER:password" (hexadecimal), hashed again the slow way: the
// user logs on with the same password and the file keeps nothing a fast guess could test against.
QString wrapUnsalted(const QString &unsaltedHex, int workFactor);
// Whether `password` is the one `stored` was made of; false for anything that is not a stored hash.
bool matches(const QString &stored, const QString &user, const QString &password);
// The work factor `stored` was made with; 0 when it is not a stored hash.
int workFactorOf(const QString &stored);

} // namespace PasswordHash
