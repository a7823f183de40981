#include "core/security/PasswordMask.h"

#include <QRegularExpression>

namespace {

// A password as written: double-quoted, single-quoted (a hash after VALUES) or a bare word; an
// unterminated quote runs to the end.
const QString kPassword = QStringLiteral(R"(("(?:[^"]|"")*"?|'(?:[^']|'')*'?|[^\s;,)]+))");
const QString kIdentifiedBy = QStringLiteral(R"(\bidentified\s+by\s+(?:values\s+)?)");
const QString kMask = QStringLiteral("********");

} // namespace

QString MaskPasswords(const QString &sql)
{
    static const QRegularExpression identifiedBy(QStringLiteral("(") + kIdentifiedBy + QStringLiteral(")") + kPassword,
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression oldPassword(QStringLiteral("(") + kIdentifiedBy +
                                                    QStringLiteral(R"(\*{8}\s+replace\s+))") + kPassword,
                                                QRegularExpression::CaseInsensitiveOption);
    QString masked = sql;
    masked.replace(identifiedBy, QStringLiteral("\\1") + kMask);
    masked.replace(oldPassword, QStringLiteral("\\1") + kMask);
    return masked;
}
