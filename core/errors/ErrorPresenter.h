#pragma once

#include <QString>
#include <functional>

// How an exception that reaches the event loop is shown. The shell installs the error dialog;
// until then (and in tests) a plain message box is used.
namespace ErrorPresenter {

using Presenter = std::function<void(const QString &message)>;

void install(Presenter presenter);
void present(const QString &message);

} // namespace ErrorPresenter
