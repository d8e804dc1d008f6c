/*
 * Supplies the shorthands and the non-pure defaults of the Dialogs service, and picks the service
 * in use: the installed pointer when set, else a QtDialogs built on first use. Every shorthand
 * goes through the virtual message() with Ok or the given buttons, so a scripted service sees them
 * as plain messages. The defaults answer as a service without a user would: nothing typed, no
 * folder, no wait shown.
 */
#include "shell/Dialogs.h"

#include "shell/QtDialogs.h"

#include <QCoreApplication>
#include <QThread>

namespace {

Dialogs*& installed()
{
    static Dialogs* dialogs = nullptr;
    return dialogs;
}

} // namespace

void Dialogs::information(const QString& caption, const QString& text)
{
    message(caption, text, Kind::Information, Answer::Ok);
}

void Dialogs::warning(const QString& caption, const QString& text)
{
    message(caption, text, Kind::Warning, Answer::Ok);
}

void Dialogs::error(const QString& caption, const QString& text)
{
    message(caption, text, Kind::Error, Answer::Ok);
}

Dialogs::Answer Dialogs::question(const QString& caption, const QString& text, Answers buttons)
{
    return message(caption, text, Kind::Question, buttons);
}

QString Dialogs::saveFileAs(const QString& caption, const QString& dir, const QString& filter, QString& selectedFilter)
{
    (void)selectedFilter;
    // selectedFilter is left as it came in, so the first offered filter stays the chosen one.
    return saveFile(caption, dir, filter);
}

std::optional<QString> Dialogs::maskedInput(const QString& caption, const QString& prompt)
{
    (void)caption;
    (void)prompt;
    return std::nullopt;
}

QString Dialogs::folder(const QString& caption, const QString& dir)
{
    (void)caption;
    (void)dir;
    return QString();
}

bool Dialogs::waitUntil(const QString& caption, const QString& text, const std::function<bool()>& finished)
{
    (void)caption;
    (void)text;
    while (!finished()) {
        // Processes events for up to 50 ms, then sleeps 200 ms, so finished() is polled about
        // every quarter second; this default only ever returns true.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(200);
    }
    return true;
}

Dialogs& Dialogs::instance()
{
    if (Dialogs* d = installed())
        return *d;
    // Built only when first needed with no service installed; setInstance(nullptr) falls back to
    // it.
    static QtDialogs qtDialogs;
    return qtDialogs;
}

Dialogs* Dialogs::setInstance(Dialogs* dialogs)
{
    Dialogs* previous = installed();
    installed() = dialogs;
    return previous;
}
