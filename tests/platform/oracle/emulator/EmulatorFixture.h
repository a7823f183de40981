#pragma once

#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/driver/EmulatorDriver.h"
#include "tests/support/TestBackend.h"

#include <gtest/gtest.h>

// Failure messages show texts as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// What the session's blocks printed since the last read, one line each, joined by "|".
inline QString printedLines(DriverConnection &connection)
{
    std::vector<BindValue> binds(2);
    binds[0].name = QStringLiteral("lines");
    binds[0].direction = BindDirection::Out;
    binds[1].name = QStringLiteral("n");
    binds[1].type = OracleType::Integer;
    binds[1].direction = BindDirection::InOut;
    binds[1].value = 100000;
    auto cursor = connection.createCursor();
    cursor->prepare(QStringLiteral("begin dbms_output.get_lines(:lines, :n); end;"));
    cursor->execute(binds);
    return binds[0].value.toString().replace(u'\n', u'|');
}

// A fresh in-memory database with the user SCOTT logged on, and short ways to run statements.
class EmulatorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database = EmulatorDatabase::createInMemory();
        database->createUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"), PasswordHash::MinimumWorkFactor);
        driver.addDatabase(QStringLiteral("TEST"), database);
        connection = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    }

    std::unique_ptr<DriverConnection> logon(const QString &user, const QString &password)
    {
        ConnectParams params;
        params.userName = user;
        params.password = password;
        params.server = QStringLiteral("test");
        return TestBackend::connect(driver, params);
    }

    // The bind type a value asks for, as the program's callers give it.
    static OracleType typeOf(const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong: return OracleType::Number;
        case QMetaType::QDateTime: return OracleType::Date;
        case QMetaType::QByteArray: return OracleType::Raw;
        default: return OracleType::String;
        }
    }

    static std::vector<BindValue> binds(const QVariantMap &values)
    {
        std::vector<BindValue> result;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            BindValue bind;
            bind.name = it.key();
            bind.value = it.value();
            bind.type = typeOf(it.value());
            result.push_back(std::move(bind));
        }
        return result;
    }

    // Runs a statement to its end; returns the rows processed.
    qint64 exec(const QString &sql, const QVariantMap &values = {}, DriverConnection *on = nullptr)
    {
        auto cursor = (on ? on : connection.get())->createCursor();
        cursor->prepare(sql);
        std::vector<BindValue> list = binds(values);
        cursor->execute(list);
        return cursor->rowsProcessed();
    }

    QList<DriverRow> query(const QString &sql, const QVariantMap &values = {}, DriverConnection *on = nullptr)
    {
        auto cursor = (on ? on : connection.get())->createCursor();
        cursor->prepare(sql);
        std::vector<BindValue> list = binds(values);
        cursor->execute(list);
        QList<DriverRow> rows;
        while (cursor->fetch(100, rows) == 100) {
        }
        return rows;
    }

    QVariant value(const QString &sql, const QVariantMap &values = {})
    {
        const QList<DriverRow> rows = query(sql, values);
        return rows.isEmpty() ? QVariant() : rows.first().value(0);
    }

    // The rows of a query as text: each row's columns joined by `cells`, the rows by `lines`.
    QString joinedRows(const QString &sql, QChar cells, QChar lines)
    {
        QStringList rows;
        for (const DriverRow &row : query(sql)) {
            QStringList values;
            for (const QVariant &value : row)
                values.append(value.toString());
            rows.append(values.join(cells));
        }
        return rows.join(lines);
    }

    // The CLOB a function call gives ("begin :r := call; end;").
    QString clobOf(const QString &call, const QVariantMap &values = {})
    {
        auto cursor = connection->createCursor();
        cursor->prepare(QStringLiteral("begin :r := ") + call + QStringLiteral("; end;"));
        std::vector<BindValue> list = binds(values);
        BindValue result;
        result.name = QStringLiteral("r");
        result.type = OracleType::Clob;
        result.direction = BindDirection::Out;
        list.push_back(result);
        cursor->execute(list);
        return list.back().value.toString();
    }

    // The error a statement raises; fails the test when it raises none.
    OracleError errorOf(const QString &sql, const QVariantMap &values = {})
    {
        try {
            exec(sql, values);
        } catch (const OracleError &error) {
            return error;
        }
        ADD_FAILURE() << "no error from " << sql.toStdString();
        return OracleError(0, QString());
    }

    // What DBMS_OUTPUT was given since the last call, one line each, joined by "|".
    QString printedLines() { return ::printedLines(*connection); }

    EmulatorDriver driver;
    std::shared_ptr<EmulatorDatabase> database;
    std::unique_ptr<DriverConnection> connection;
};
