#include "platform/oracle/net/DirectAddress.h"

#include "platform/oracle/net/NetConfigError.h"

#include <QRegularExpression>

namespace {

const QString ServiceNamePrefix = QStringLiteral("sn=");
const QString SidPrefix = QStringLiteral("sid=");

bool matchesWhole(const QString &text, const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

[[noreturn]] void throwNotAnAddress(const QString &text)
{
    throw NetConfigError(
        QStringLiteral("\"%1\" is not a direct-mode address (host:port:sn=service name or host:port:sid=SID).").arg(text));
}

} // namespace

QString DirectAddress::databaseString() const
{
    return host + u':' + port + u':' + (sid ? SidPrefix : ServiceNamePrefix) + name;
}

DirectAddress DirectAddress::fromDatabaseString(const QString &databaseString)
{
    // Checked as kept: the parts are trimmed, so the brackets and colons are looked for in trimmed text.
    const QString text = databaseString.trimmed();
    const qsizetype hostEnd = text.startsWith(u'[') ? text.indexOf(u']') + 1 : text.indexOf(u':');
    if (hostEnd <= 0 || hostEnd >= text.size() || text.at(hostEnd) != u':')
        throwNotAnAddress(text);
    const qsizetype portEnd = text.indexOf(u':', hostEnd + 1);
    if (portEnd < 0)
        throwNotAnAddress(text);

    DirectAddress address;
    address.host = text.left(hostEnd).trimmed();
    address.port = text.mid(hostEnd + 1, portEnd - hostEnd - 1).trimmed();
    const QString target = text.mid(portEnd + 1);
    if (target.startsWith(SidPrefix, Qt::CaseInsensitive)) {
        address.sid = true;
        address.name = target.mid(SidPrefix.size()).trimmed();
    } else if (target.startsWith(ServiceNamePrefix, Qt::CaseInsensitive)) {
        address.name = target.mid(ServiceNamePrefix.size()).trimmed();
    } else {
        throwNotAnAddress(text);
    }
    return address;
}

QString DirectAddress::connectDescriptor() const
{
    QString hostValue = host;
    if (matchesWhole(host, QStringLiteral(R"(\[[0-9A-Fa-f:.]+\])")))
        hostValue = host.mid(1, host.size() - 2);
    else if (!matchesWhole(host, QStringLiteral("[A-Za-z0-9._-]+")))
        throw NetConfigError(QStringLiteral("The host name \"%1\" is not valid.").arg(host));

    bool isNumber = false;
    const int portNumber = port.toInt(&isNumber);
    if (!isNumber || portNumber < 1 || portNumber > 65535 || !matchesWhole(port, QStringLiteral("[0-9]+")))
        throw NetConfigError(QStringLiteral("The port \"%1\" is not a number from 1 to 65535.").arg(port));

    if (!matchesWhole(name, QStringLiteral("[A-Za-z0-9._$#-]+")))
        throw NetConfigError((sid ? QStringLiteral("The SID \"%1\" is not valid.")
                                  : QStringLiteral("The service name \"%1\" is not valid."))
                                 .arg(name));

    return QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=%1)(PORT=%2))(CONNECT_DATA=(%3=%4)))")
        .arg(hostValue, port, sid ? QStringLiteral("SID") : QStringLiteral("SERVICE_NAME"), name);
}
