#include "core/security/PasswordMask.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordMask, IdentifiedByClausesLoseTheirPasswords)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("create user scott identified by tiger"), QStringLiteral("create user scott identified by ********")},
        {QStringLiteral("ALTER USER hr IDENTIFIED BY \"N3w pa\"\"ss\" REPLACE old_Pass;"),
         QStringLiteral("ALTER USER hr IDENTIFIED BY ******** REPLACE ********;")},
        {QStringLiteral("create database link l connect to u Identified\n  By pw123 using 'orcl'"),
         QStringLiteral("create database link l connect to u Identified\n  By ******** using 'orcl'")},
        {QStringLiteral("alter user x identified by values 'S:9A7F...'"),
         QStringLiteral("alter user x identified by values ********")},
        {QStringLiteral("alter user a identified by p1, b identified by p2"),
         QStringLiteral("alter user a identified by ********, b identified by ********")},
        // An unterminated quote hides everything after it.
        {QStringLiteral("alter user a identified by \"p w d"), QStringLiteral("alter user a identified by ********")},
        {QStringLiteral("select * from users where identified_by = 1 and x = 'replace tiger'"),
         QStringLiteral("select * from users where identified_by = 1 and x = 'replace tiger'")},
        {QStringLiteral("alter user x identified externally"), QStringLiteral("alter user x identified externally")},
    };
    for (const auto &[sql, masked] : cases) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(MaskPasswords(sql), masked);
    }
}

} // namespace
