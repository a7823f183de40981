#pragma once

#include <functional>

// Runs `work`; an exception with a message (errors of this program, of the data layer, of
// Oracle and of the library) is shown by ShowError, which ends the caller's action with a silent abort. A silent
// abort and anything that is not an exception object pass on unchanged.
void RunShowingErrors(const std::function<void()> &work);
