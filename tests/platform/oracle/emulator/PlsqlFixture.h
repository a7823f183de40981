#pragma once

#include "EmulatorFixture.h"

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

    QString printed() { return printedLines(); }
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
