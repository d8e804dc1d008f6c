#include "shell/QtDialogs.h"
#include "strings/Catalogue.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

namespace {

QMessageBox::Icon iconOf(Dialogs::Kind kind)
{
    switch (kind) {
    case Dialogs::Kind::Information: return QMessageBox::Information;
    case Dialogs::Kind::Warning: return QMessageBox::Warning;
    case Dialogs::Kind::Error: return QMessageBox::Critical;
    case Dialogs::Kind::Question: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

constexpr std::pair<Dialogs::Answer, QMessageBox::StandardButton> ButtonMap[] = {
    {Dialogs::Answer::Ok, QMessageBox::Ok},
    {Dialogs::Answer::Yes, QMessageBox::Yes},
    {Dialogs::Answer::No, QMessageBox::No},
    {Dialogs::Answer::Cancel, QMessageBox::Cancel},
};

} // namespace

Dialogs::Answer QtDialogs::message(const QString& caption, const QString& text, Kind kind, Answers buttons)
{
    if (!buttons)
        buttons = Answer::Ok;
    QMessageBox box(iconOf(kind), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    for (const auto& [answer, button] : ButtonMap)
        if (buttons.testFlag(answer))
            box.addButton(button);
    const auto pressed = QMessageBox::StandardButton(box.exec());
    for (const auto& [answer, button] : ButtonMap)
        if (button == pressed)
            return answer;
    // Closed without a button.
    if (buttons.testFlag(Answer::Cancel))
        return Answer::Cancel;
    return buttons.testFlag(Answer::No) ? Answer::No : Answer::Ok;
}

std::optional<QString> QtDialogs::input(const QString& caption, const QString& prompt,
                                        const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::maskedInput(const QString& caption, const QString& prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Password,
                                               QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtDialogs::openFile(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString QtDialogs::saveFile(const QString& caption, const QString& dir, const QString& filter)
{
    // The program asks its own overwrite question where one is wanted.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, dir, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtDialogs::folder(const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
}

QString QtDialogs::saveFileAs(const QString& caption, const QString& dir, const QString& filter,
                              QString& selectedFilter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, dir, filter, &selectedFilter,
                                        QFileDialog::DontConfirmOverwrite);
}

bool QtDialogs::waitUntil(const QString& caption, const QString& text, const std::function<bool()>& finished)
{
    if (finished())
        return true;
    // A busy bar (no range) with Cancel; the check runs from the dialog's own event loop.
    QProgressDialog box(QApplication::activeWindow());
    box.setLabelText(text);
    box.setRange(0, 0);
    box.setCancelButtonText(tr_("rec_cancel"));
    box.setWindowTitle(caption);
    box.setWindowModality(Qt::WindowModal);
    box.setMinimumDuration(0);
    bool done = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
        if (finished()) {
            done = true;
            box.accept();
        }
    });
    poll.start(250);
    box.exec();
    return done;
}
