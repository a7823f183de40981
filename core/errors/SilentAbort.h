#pragma once

#include <exception>

// Ends the current user action without a further message: the error has already been shown.
// The application's event dispatch swallows it; nothing else may.
class SilentAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};
