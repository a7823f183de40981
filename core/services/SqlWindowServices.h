#pragma once

#include "core/services/ServiceSlot.h"

#include <QString>

// What the shell, panels and other windows call to open SQL windows.
class SqlWindowServices
{
public:
    virtual ~SqlWindowServices() = default;

    // A new, empty SQL window on the main connection, made active.
    virtual void NewSQLWindow() = 0;
    // A new SQL window holding the text, not marked as needing saving. The window puts its own
    // "SQL Window - " before a caption given; an empty caption gives the window its default one.
    virtual void NewSQLWindowWithText(const QString &text, const QString &caption) = 0;
    // The same, executed at once; an empty caption gives the window its default one.
    virtual void NewSQLWindowWithTextAndExecute(const QString &text, const QString &caption) = 0;
};

class NullSqlWindowServices : public SqlWindowServices
{
public:
    void NewSQLWindow() override {}
    void NewSQLWindowWithText(const QString &, const QString &) override {}
    void NewSQLWindowWithTextAndExecute(const QString &, const QString &) override {}
};

using SqlWindows = ServiceSlot<SqlWindowServices, NullSqlWindowServices>;
