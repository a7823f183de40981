/*
 * Checks the text form of a direct-mode address, host:port:sn=name or host:port:sid=name, and the
 * connect descriptor made from it. Good texts must give the exact descriptor and survive being
 * written back and parsed again; bad ones must raise a NetConfigError that tells which part is
 * wrong.
 */
#include "platform/oracle/net/DirectAddress.h"
#include "platform/oracle/net/NetConfigError.h"

#include <gtest/gtest.h>

namespace {

TEST(DirectAddress, DatabaseStringRoundTripsToADescriptor)
{
    const struct
    {
        QString text;
        QString descriptor;
    } cases[] = {
        {"db.example.com:1521:sn=orcl.example.com",
         "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db.example.com)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=orcl.example.com)))"},
        {"10.0.0.5:1522:sid=ORCL", "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=10.0.0.5)(PORT=1522))(CONNECT_DATA=(SID=ORCL)))"},
        {"[fe80::1]:1521:SN=pdb$1", "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=fe80::1)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=pdb$1)))"},
    };
    for (const auto &c : cases) {
        const DirectAddress address = DirectAddress::fromDatabaseString(c.text);
        EXPECT_EQ(address.connectDescriptor(), c.descriptor) << qPrintable(c.text);
        // Comparing descriptors rather than texts leaves databaseString() free in its spelling,
        // such as SN or sn.
        EXPECT_EQ(DirectAddress::fromDatabaseString(address.databaseString()).connectDescriptor(), c.descriptor);
    }
}

TEST(DirectAddress, BlanksAroundTheTextAreTrimmedBeforeItsPartsAreFound)
{
    // The colons and the sn= inside the brackets belong to the host, so the parts are looked for
    // after the closing bracket: an empty port, then sid=Z.
    const DirectAddress address = DirectAddress::fromDatabaseString(QStringLiteral("\t[0::sn=]::sid=Z "));
    EXPECT_EQ(address.host, QStringLiteral("[0::sn=]"));
    EXPECT_EQ(address.port, QString());
    EXPECT_EQ(address.name, QStringLiteral("Z"));
    EXPECT_TRUE(address.sid);
    EXPECT_EQ(DirectAddress::fromDatabaseString(address.databaseString()).host, address.host);
}

TEST(DirectAddress, MalformedOrInjectingPartsAreRefusedNamingThePart)
{
    // The first five texts lack the overall form; the rest have it but carry one bad part. A
    // parenthesis in a name would close its descriptor entry and open another, and 70000 exceeds
    // the highest TCP port, 65535.
    const struct
    {
        QString text;
        QString messagePart;
    } cases[] = {
        {"orcl", "is not a direct-mode address"},
        {"host:1521", "is not a direct-mode address"},
        {"host:1521:orcl", "is not a direct-mode address"},
        {"[::1:1521:sn=x", "is not a direct-mode address"},
        {":1521:sn=x", "is not a direct-mode address"},
        {"h)(HOST=evil:1521:sn=x", "host name"},
        {"host:15x1:sn=x", "port"},
        {"host:70000:sn=x", "port"},
        {"host:1521:sn=", "service name"},
        {"host:1521:sn=a)(SERVER=DEDICATED", "service name"},
        {"host:1521:sid=a b", "SID"},
    };
    for (const auto &c : cases) {
        // Parsing and building the descriptor share the try, so either step may refuse the text.
        try {
            (void)DirectAddress::fromDatabaseString(c.text).connectDescriptor();
            ADD_FAILURE() << "accepted " << qPrintable(c.text);
        } catch (const NetConfigError &error) {
            EXPECT_TRUE(error.message().contains(c.messagePart)) << qPrintable(error.message());
        }
    }
}

} // namespace
