#pragma once

#include "EmulatorFixture.h"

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

// A session with DBMS_OUTPUT on, reading back what blocks print.
class PlsqlInterpreterTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        exec(QStringLiteral("begin dbms_output.enable(null); end;"));
    }

    // What the block printed, one line each, joined by "|".
    QString output(const QString &block)
    {
        exec(block);
        return printed();
    }

    QString printed() { return printedLines(*connection); }
};

struct OutputCase
{
    const char *what;
    const char *block;
    const char *expected;
};

struct ErrorCase
{
    const char *what;
    const char *block;
    int code;
    const char *contains;
};
