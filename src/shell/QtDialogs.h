#pragma once
// The dialogs service with Qt's message boxes, input dialog and file dialogs, each modal
// over the active window. Messages, input boxes and the wait message are at least as wide as
// their title needs to show whole in the window's title bar. The file dialogs are Qt's own
// widget dialogs, which name the listed files' types by their names alone and so never open
// the database file beside SQLite (FileDialogGuard).
#include "shell/Dialogs.h"

class QFont;

class QtDialogs : public Dialogs {
public:
    // The width a dialog needs for its title to show whole in its title bar: the title in the
    // bold face title bars mostly draw, and beside it on both sides the room of the bar's icon
    // and three buttons, as a title centred in the bar needs.
    static int titleWidth(const QString& title, const QFont& font);

    Answer message(const QString& caption, const QString& text, Kind kind, Answers buttons) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& defaultText) override;
    std::optional<QString> maskedInput(const QString& caption, const QString& prompt) override;
    QString openFile(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& dir, const QString& filter) override;
    QString folder(const QString& caption, const QString& dir) override;
    QString saveFileAs(const QString& caption, const QString& dir, const QString& filter,
                       QString& selectedFilter) override;
    bool waitUntil(const QString& caption, const QString& text, const std::function<bool()>& finished) override;
};
