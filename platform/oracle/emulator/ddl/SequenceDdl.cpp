#include "platform/oracle/emulator/ddl/SequenceDdl.h"

#include "platform/data/Decimal.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/catalog/CatalogObjects.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/ddl/DdlExecutor.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <optional>

namespace {

// Oracle's limits: 28 digits up, 27 down.
const Decimal &largestAscending()
{
    static const Decimal value = *Decimal::parse(u"9999999999999999999999999999");
    return value;
}

const Decimal &smallestDescending()
{
    static const Decimal value = *Decimal::parse(u"-999999999999999999999999999");
    return value;
}

struct SequenceSettings
{
    std::optional<Decimal> minValue; // unset: the direction's default
    std::optional<Decimal> maxValue;
    qint64 increment = 1;
    std::optional<qint64> start;
    bool restart = false;
    QString cycle = QStringLiteral("N");
    QString order = QStringLiteral("N");
    QString session = QStringLiteral("N");
    qint64 cache = 20;

    Decimal lowest() const { return minValue.value_or(increment > 0 ? Decimal::fromInt64(1) : smallestDescending()); }
    Decimal highest() const { return maxValue.value_or(increment > 0 ? largestAscending() : Decimal::fromInt64(-1)); }
};

class SequenceClauses
{
public:
    explicit SequenceClauses(const SqlTokens &tokens) : m_tokens(tokens) {}

    // Reads the clauses from `pos` on into `settings`; `altering` refuses START WITH without RESTART.
    void read(int pos, SequenceSettings &settings, bool altering) const
    {
        while (pos < m_tokens.size()) {
            const QString word = m_tokens.at(pos).name();
            ++pos;
            if (word == u"START" || word == u"INCREMENT") {
                if (pos < m_tokens.size() && (m_tokens.at(pos).name() == u"WITH" || m_tokens.at(pos).name() == u"BY"))
                    ++pos;
                const qint64 value = wholeNumber(pos);
                if (word == u"INCREMENT") {
                    if (value == 0)
                        throw OracleError::fromCode(4002, QStringLiteral("INCREMENT must be a non-zero integer"));
                    settings.increment = value;
                } else {
                    if (altering && !settings.restart && !restartFollows(pos))
                        throw OracleError::fromCode(2283, QStringLiteral("cannot alter starting sequence number"));
                    settings.start = value;
                }
            } else if (word == u"MINVALUE") {
                settings.minValue = number(pos);
            } else if (word == u"MAXVALUE") {
                settings.maxValue = number(pos);
            } else if (word == u"NOMINVALUE") {
                settings.minValue.reset();
            } else if (word == u"NOMAXVALUE") {
                settings.maxValue.reset();
            } else if (word == u"CACHE") {
                settings.cache = wholeNumber(pos);
            } else if (word == u"NOCACHE") {
                settings.cache = 0;
            } else if (word == u"CYCLE" || word == u"NOCYCLE") {
                settings.cycle = word == u"CYCLE" ? QStringLiteral("Y") : QStringLiteral("N");
            } else if (word == u"ORDER" || word == u"NOORDER") {
                settings.order = word == u"ORDER" ? QStringLiteral("Y") : QStringLiteral("N");
            } else if (word == u"SESSION" || word == u"GLOBAL") {
                settings.session = word == u"SESSION" ? QStringLiteral("Y") : QStringLiteral("N");
            } else if (word == u"RESTART") {
                settings.restart = true;
            }
            // KEEP, NOKEEP, SCALE, NOSCALE, SHARD and the like change nothing here.
        }
    }

private:
    bool restartFollows(int pos) const
    {
        for (; pos < m_tokens.size(); ++pos)
            if (m_tokens.at(pos).name() == u"RESTART")
                return true;
        return false;
    }

    Decimal number(int &pos) const
    {
        QString text;
        if (pos < m_tokens.size() && m_tokens.at(pos).isOperator(QLatin1StringView("-")))
            text = QStringLiteral("-"), ++pos;
        const auto value = pos < m_tokens.size() && m_tokens.at(pos).kind == SqlToken::Number
                               ? Decimal::parse(QString(text + m_tokens.at(pos).text))
                               : std::nullopt;
        if (!value)
            throw OracleError::fromCode(1722, QStringLiteral("invalid number"), pos < m_tokens.size() ? m_tokens.at(pos).offset : -1);
        ++pos;
        if (*value > largestAscending() || *value < Decimal() - largestAscending())
            throw OracleError::fromCode(1426, QStringLiteral("numeric overflow"), m_tokens.at(pos - 1).offset);
        return *value;
    }

    qint64 wholeNumber(int &pos) const
    {
        const int at = pos;
        bool whole = false;
        const qint64 value = number(pos).toString().toLongLong(&whole);
        if (!whole)
            throw OracleError::fromCode(1426, QStringLiteral("numeric overflow"), m_tokens.at(at).offset);
        return value;
    }

    const SqlTokens &m_tokens;
};

// The checks Oracle makes of a sequence's settings and, when altered, of its next number.
void checkSettings(const SequenceSettings &settings, qint64 next)
{
    if (settings.lowest() >= settings.highest())
        throw OracleError::fromCode(4004, QStringLiteral("MINVALUE must be less than MAXVALUE"));
    const Decimal start = Decimal::fromInt64(next);
    if (start < settings.lowest())
        throw OracleError::fromCode(4006, QStringLiteral("START WITH cannot be less than MINVALUE"));
    if (start > settings.highest())
        throw OracleError::fromCode(4008, QStringLiteral("START WITH cannot be more than MAXVALUE"));
}

qint64 firstNumber(const SequenceSettings &settings)
{
    if (settings.start)
        return *settings.start;
    bool whole = false;
    const qint64 first = (settings.increment > 0 ? settings.lowest() : settings.highest()).toString().toLongLong(&whole);
    if (!whole)
        throw OracleError::fromCode(1426, QStringLiteral("numeric overflow"));
    return first;
}

} // namespace

void runSequenceDdl(EmulatorSession &session, const SqlTokens &tokens, const StatementKind &kind)
{
    sqlite3 *db = session.database().handle();
    int pos = kind.nameIndex;
    const QualifiedName name = readName(session, tokens, pos);
    const QString verb = tokens.first().name();
    const bool exists = CatalogObjects::exists(db, name, QStringLiteral("SEQUENCE"));
    if (verb != u"CREATE" && !exists)
        throw OracleError::fromCode(2289, QStringLiteral("sequence does not exist"), tokens.at(kind.nameIndex).offset);
    if (verb == u"DROP") {
        execSqlite(db, QStringLiteral("DELETE FROM emu_sequences WHERE SEQUENCE_OWNER = ? AND SEQUENCE_NAME = ?"), {name.owner, name.name});
        execSqlite(db, QStringLiteral("DELETE FROM emu_objects WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'SEQUENCE'"),
                   {name.owner, name.name});
        return;
    }
    const SequenceClauses clauses(tokens);
    SequenceSettings settings;
    qint64 next = 0;
    if (verb == u"CREATE") {
        if (exists)
            throw OracleError::fromCode(955, QStringLiteral("name is already used by an existing object"), tokens.at(kind.nameIndex).offset);
        clauses.read(pos, settings, false);
        next = firstNumber(settings);
    } else {
        SqliteStatement current(db, QStringLiteral("SELECT MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE, "
                                                   "SESSION_FLAG, LAST_NUMBER FROM emu_sequences "
                                                   "WHERE SEQUENCE_OWNER = ? AND SEQUENCE_NAME = ?"));
        current.bind(1, name.owner).bind(2, name.name);
        current.next();
        settings.minValue = Decimal::parse(current.value(0).toString());
        settings.maxValue = Decimal::parse(current.value(1).toString());
        settings.increment = current.value(2).toLongLong();
        settings.cycle = current.value(3).toString();
        settings.order = current.value(4).toString();
        settings.cache = current.value(5).toLongLong();
        settings.session = current.value(6).toString();
        next = current.value(7).toLongLong();
        clauses.read(pos, settings, true);
        if (settings.restart)
            next = firstNumber(settings);
    }
    checkSettings(settings, next);
    execSqlite(db, QStringLiteral("INSERT OR REPLACE INTO emu_sequences (SEQUENCE_OWNER, SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, "
                                  "INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE, LAST_NUMBER, SESSION_FLAG) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {name.owner, name.name, settings.lowest().toString(), settings.highest().toString(), settings.increment,
                settings.cycle, settings.order, settings.cache, next, settings.session});
    CatalogObjects::save(db, name, QStringLiteral("SEQUENCE"));
}
