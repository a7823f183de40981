#include "shell/connections/ErrorText.h"

#include "core/errors/Error.h"
#include "platform/oracle/driver/OracleError.h"

QString errorMessage(const std::exception &error)
{
    if (const auto *oracle = dynamic_cast<const OracleError *>(&error))
        return oracle->message();
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->message();
    return QString::fromUtf8(error.what());
}
