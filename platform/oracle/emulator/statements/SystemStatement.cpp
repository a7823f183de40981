/*
 * Checks an ALTER SYSTEM statement word by word and, when it ends a session, passes the session's
 * address to the database. Tokens are read by fixed position: the action at 2, SESSION at 3, the
 * address string at 4 and an option at 5. The checks run in order, form, privilege, address and
 * option, so a user without the privilege gets ORA-01031 before the address is looked at.
 */
#include "platform/oracle/emulator/statements/SystemStatement.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"

#include <QRegularExpression>

namespace {

[[noreturn]] void refuseSystemChange()
{
    throw OracleError::fromCode(1031, QStringLiteral("insufficient privileges"));
}

struct SessionAddress
{
    qint64 sid = 0;
    qint64 serial = 0;
};

// 'sid, serial#' with an optional ', @instance'; ORA-00026 for anything else.
SessionAddress sessionAddress(const SqlTokens &tokens, qsizetype at)
{
    // At most nine digits are taken for each number, so the conversions below cannot overflow. The
    // instance part is checked for form but not captured.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,9})\\s*,\\s*(\\d{1,9})\\s*(?:,\\s*@\\d{1,4}\\s*)?$"));
    const QRegularExpressionMatch match = at < tokens.size() && tokens.at(at).kind == SqlToken::String
                                              ? form.match(tokens.at(at).stringValue())
                                              : QRegularExpressionMatch();
    if (!match.hasMatch())
        throw OracleError::fromCode(26, QStringLiteral("missing or invalid session ID"), tokens.value(at, tokens.last()).offset);
    return {match.captured(1).toLongLong(), match.captured(2).toLongLong()};
}

} // namespace

void runAlterSystem(EmulatorSession &session, const SqlTokens &tokens)
{
    const bool kill = isWordAt(tokens, 2, "KILL");
    if (!(kill || isWordAt(tokens, 2, "DISCONNECT")) || !isWordAt(tokens, 3, "SESSION"))
        refuseSystemChange();
    EmulatorDatabase &database = session.database();
    if (!database.accessRights().hasSystemPrivilege(session.user(), QStringLiteral("ALTER SYSTEM")))
        refuseSystemChange();
    const SessionAddress target = sessionAddress(tokens, 4);
    // What may follow: IMMEDIATE (either), POST_TRANSACTION (disconnect); the end is the same here.
    const qsizetype end = tokens.size() > 5 && tokens.last().isOperator(QLatin1StringView(";")) ? tokens.size() - 1 : tokens.size();
    const bool optionKnown = end == 5
                             || (end == 6 && (tokens.at(5).isWord(QLatin1StringView("IMMEDIATE"))
                                              || (!kill && tokens.at(5).isWord(QLatin1StringView("POST_TRANSACTION")))));
    if (!optionKnown)
        throw OracleError::fromCode(933, QStringLiteral("SQL command not properly ended"), tokens.at(5).offset);
    // KILL may stand without an option, DISCONNECT may not; the error points just past the last
    // token.
    if (!kill && end == 5)
        throw OracleError::fromCode(905, QStringLiteral("missing keyword"), tokens.last().offset + int(tokens.last().text.size()));
    database.endSession(session, target.sid, target.serial,
                        kill ? EmulatorDatabase::SessionEnd::Killed : EmulatorDatabase::SessionEnd::Disconnected);
}
