#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace GuiTest {

// Runs the event loop until the condition holds or the time is up; returns the condition.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Waits until the object is gone: a closed sub-window goes by deleteLater, which no plain event
// processing carries out.
inline bool waitForDeletion(const QPointer<QObject> &object)
{
    return waitFor([&object] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return object.isNull();
    });
}

// The visible top-level widget of the given class, or null; modal dialogs appear here.
template<class Widget>
Widget *findTopLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *match = qobject_cast<Widget *>(widget); match && match->isVisible())
            return match;
    }
    return nullptr;
}

// Acts on the dialog of the given class once it shows: for dialogs that a command runs modally.
template<class Dialog>
void whenShown(std::function<void(Dialog *)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        Dialog *dialog = nullptr;
        if (waitFor([&] { return (dialog = findTopLevel<Dialog>()) != nullptr; }))
            act(dialog);
        else
            ADD_FAILURE() << "the dialog did not show";
    });
}

} // namespace GuiTest
