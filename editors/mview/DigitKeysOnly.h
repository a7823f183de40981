#pragma once

#include <QObject>

// Lets only the digits 0 to 9 and Backspace be typed into the widgets it watches; other printable keys
// are dropped, so a number box's list can still offer a word such as "Default".
class DigitKeysOnly : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
