#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Calls written in named notation ("f(b => 1, a => 2)") put into positional order, so that SQLite can
// run them as plain function calls. `parameters` gives a routine's parameter names in order (by its
// mangled name), or nothing when it is not known; such calls stay as written. Skipped parameters
// between given ones are passed as NULL.
QString positionalCalls(const QString &text, const std::function<std::optional<QStringList>(const QString &mangledName)> &parameters);
