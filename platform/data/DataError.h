#pragma once

#include <QString>
#include <stdexcept>

// A failed data-set operation (wrong state, unknown field, value that does not convert).
// The message is meant for the user as it stands.
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};
