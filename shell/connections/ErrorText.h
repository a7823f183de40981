#pragma once

#include <QString>
#include <exception>

// The text to show for an error of a logon or password change: Oracle's message, the program's own,
// or the plain text of anything else.
QString errorMessage(const std::exception &error);
