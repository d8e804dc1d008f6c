/*
 * Installs the wheel and file-dialog event filters on the application and routes every event
 * delivery through deliverGuarded, which catches anything the delivery throws.
 */
#include "app/TrovadexApplication.h"

#include "shell/ErrorLog.h"
#include "shell/FileDialogGuard.h"
#include "shell/WheelGuard.h"

TrovadexApplication::TrovadexApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    installEventFilter(new WheelGuard(this));
    installEventFilter(new FileDialogGuard(this));
}

bool TrovadexApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverGuarded(receiver, [&] { return QApplication::notify(receiver, event); });
}

bool TrovadexApplication::deliverGuarded(QObject* receiver, const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (...) {
        // The log's procedure name is the object name, then the class name, then "notify" when
        // there is no receiver.
        QString procedure = receiver ? receiver->objectName() : QString();
        if (procedure.isEmpty())
            procedure = receiver ? QString::fromLatin1(receiver->metaObject()->className())
                                 : QStringLiteral("notify");
        LogCurrentException(procedure);
        return false;
    }
}
