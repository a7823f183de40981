#include "platform/oracle/emulator/sqlite/SqliteCallback.h"

#include <QByteArray>
#include <new>
#include <sqlite3.h>

namespace {

// Reported without allocating: running out of memory must not need more of it.
const char kOutOfMemory[] = "ORA-04030: out of process memory";

} // namespace

OracleError oracleErrorOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OracleError &oracleError) {
        return oracleError;
    } catch (const std::bad_alloc &) {
        return OracleError::fromCode(4030, QStringLiteral("out of process memory"));
    } catch (const std::exception &other) {
        qWarning("Demo database: %s", other.what());
    } catch (...) {
    }
    return OracleError::fromCode(600, QStringLiteral("internal error code, arguments: [emulator]"));
}

void failSqliteCall(sqlite3_context *context, std::exception_ptr error) noexcept
{
    try {
        const QByteArray message = oracleErrorOf(error).message().toUtf8();
        sqlite3_result_error(context, message.constData(), int(message.size()));
    } catch (...) {
        sqlite3_result_error(context, kOutOfMemory, -1);
    }
}
