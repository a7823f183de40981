/*
 * Keeps one presenter for the whole process and hands it each message, falling back to a modal box
 * over the active window while the presenter is empty.
 */
#include "core/errors/ErrorPresenter.h"

#include <QApplication>
#include <QMessageBox>

namespace ErrorPresenter {
namespace {

Presenter &current()
{
    static Presenter presenter;
    return presenter;
}

} // namespace

void install(Presenter presenter)
{
    current() = std::move(presenter);
}

void present(const QString &message)
{
    if (current()) {
        current()(message);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Error"), message);
}

} // namespace ErrorPresenter
