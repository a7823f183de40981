#include "shell/dialogs/TBaseForm.h"

#include <QApplication>
#include <QEvent>

TBaseForm::TBaseForm(QWidget *parent)
    : QDialog(parent)
{
}

void TBaseForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !isModal())
        return;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && !window->isMinimized())
            window->showMinimized();
    }
}
