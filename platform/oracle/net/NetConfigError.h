#pragma once

#include <QString>
#include <stdexcept>

// A connect setting that cannot be used as given (malformed direct address, unusable library path).
class NetConfigError : public std::runtime_error
{
public:
    explicit NetConfigError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};
