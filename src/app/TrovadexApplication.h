#pragma once
// The program's application object. Its event delivery is the last guard: an exception that
// a handler without its own guard lets through is logged with the receiving object's name
// and goes no further, so none crosses the event loop.
#include <QApplication>

#include <functional>

class TrovadexApplication : public QApplication {
    Q_OBJECT
public:
    TrovadexApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs one delivery to the receiver; whatever it throws is logged under the receiver's
    // object name (or class name) and the event counts as not handled.
    static bool deliverGuarded(QObject* receiver, const std::function<bool()>& deliver);
};
