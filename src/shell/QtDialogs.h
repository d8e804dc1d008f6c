#pragma once
// The dialogs service with Qt's message boxes, input dialog and file dialogs, each modal
// over the active window.
#include "shell/Dialogs.h"

class QtDialogs : public Dialogs {
public:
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
