#pragma once

// The program's QApplication: no error of an event handler crosses Qt's event loop. An
// Exception goes to Application->HandleException, EAbort is dropped, any other
// std::exception is reported as unexpected; the event then counts as handled.

#include <QApplication>

class TGuardedApplication : public QApplication
{
public:
    TGuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

    bool notify(QObject *receiver, QEvent *event) override;
};
