#pragma once

#include <QApplication>

// The application object. It owns the exception policy: no exception crosses the event loop.
// A silent abort ends the current action quietly (its message was already shown); any other
// exception is shown and the program goes on.
class TesmoraApplication : public QApplication
{
    Q_OBJECT

public:
    static const QString applicationTitle;

    TesmoraApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
