#pragma once

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/sql/SqlToken.h"

#include <QString>

#include <deque>
#include <memory>
#include <vector>

class EmulatorSession;
namespace plsql {
struct ParsedUnit;
}

// The anonymous blocks a session ran last, as parsed: a client that runs one block again and again (a
// debugger's CONTINUE, a test run) has it parsed once while the catalog stays as it was.
class ParsedBlocks
{
public:
    std::shared_ptr<const plsql::ParsedUnit> find(const QString &key, quint64 catalogChange) const;
    void keep(const QString &key, quint64 catalogChange, std::shared_ptr<const plsql::ParsedUnit> block);

private:
    struct Entry
    {
        QString key;
        quint64 catalogChange = 0;
        std::shared_ptr<const plsql::ParsedUnit> block;
    };
    std::deque<Entry> m_entries; // the newest last
};

// Runs an anonymous PL/SQL block (or CALL) sent by a client: parsed whole first (errors raise
// ORA-06550 before anything runs), then executed with the client's binds in and out.
void runPlsqlBlock(EmulatorSession &session, ParsedBlocks &parsed, const QString &sql, const SqlTokens &tokens,
                   std::vector<BindValue> &binds);
