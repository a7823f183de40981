/*
 * Runs an anonymous block, parsing it just when the session has no usable tree for it. The tree is
 * found by text, conditional compilation flags and schema, and counts as stale once the catalog's
 * change count differs. Binds play no part in the key, so a block run again with other values
 * reuses its tree.
 */
#include "platform/oracle/emulator/plsql/PlsqlBlock.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/plsql/PlsqlConditional.h"
#include "platform/oracle/emulator/plsql/PlsqlParser.h"
#include "platform/oracle/emulator/plsql/PlsqlRuntime.h"
#include "platform/oracle/emulator/plsql/PlsqlUnits.h"

namespace {

constexpr std::size_t kParsedBlocksKept = 32;

} // namespace

std::shared_ptr<const plsql::ParsedUnit> ParsedBlocks::find(const QString &key, quint64 catalogChange) const
{
    for (auto entry = m_entries.crbegin(); entry != m_entries.crend(); ++entry)
        if (entry->key == key)
            return entry->catalogChange == catalogChange ? entry->block : nullptr;
    return nullptr;
}

void ParsedBlocks::keep(const QString &key, quint64 catalogChange, std::shared_ptr<const plsql::ParsedUnit> block)
{
    // Removed before the size test, so renewing a known key in a full list pushes no other block
    // out.
    std::erase_if(m_entries, [&key](const Entry &entry) { return entry.key == key; });
    if (m_entries.size() == kParsedBlocksKept)
        m_entries.pop_front();
    m_entries.push_back({key, catalogChange, std::move(block)});
}

void runPlsqlBlock(EmulatorSession &session, ParsedBlocks &parsed, const QString &sql, const SqlTokens &tokens,
                   std::vector<BindValue> &binds)
{
    // The zero characters keep the parts apart: without them `ab` + `c` and `a` + `bc` would be
    // one key.
    const QString key = sql + QChar(0) + session.plsqlCcflags() + QChar(0) + session.schema();
    const quint64 catalogChange = session.database().catalogChangeCount();
    // Shared ownership keeps the tree alive while it runs, even if blocks nested in it push its
    // entry out.
    std::shared_ptr<const plsql::ParsedUnit> unit = parsed.find(key, catalogChange);
    if (!unit) {
        const QString source =
            plsql::preprocessedSource(sql, {QString(), QString(), QStringLiteral("ANONYMOUS BLOCK"), session.plsqlCcflags()});
        // The given tokens belong to `sql`, so they serve only if preprocessing changed nothing.
        plsql::Parser parser(session, source, source == sql ? tokens : significantTokens(tokenizeSql(source)));
        plsql::StoredUnitResolver resolver(session, QString());
        parser.setResolver(&resolver);
        unit = parser.parseAnonymousBlock();
        // Reached after a successful parse; a block with errors is parsed anew each time.
        parsed.keep(key, catalogChange, unit);
    }
    plsql::Runtime runtime(session, binds);
    runtime.runMain(*unit->main);
}
