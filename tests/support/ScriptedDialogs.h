#pragma once
// A dialogs service for tests: it answers the dialogs it is told to expect, in order, and
// records every dialog shown. A dialog it does not expect fails the test (with the dialog's
// text) and gets the most cautious answer instead of waiting for a user. While it lives it
// is the program's dialogs service; expectations left unanswered fail the test at its end.
//
//   ScriptedDialogs dialogs;
//   dialogs.expect(Dialogs::Kind::Question, "Are you sure to delete?", Dialogs::Answer::Yes);
#include "shell/Dialogs.h"

#include <deque>
#include <functional>
#include <vector>

class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        Kind kind;
        QString caption;
        QString text;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // A message or question whose text contains the given part (empty: any text).
    ScriptedDialogs& expect(Kind kind, const QString& textContains, Answer answer = Answer::Ok);
    // An input box whose prompt contains the given part; nothing means the user cancels.
    ScriptedDialogs& expectInput(const QString& promptContains, std::optional<QString> reply);
    // A masked input box (a password) whose prompt contains the given part.
    ScriptedDialogs& expectMaskedInput(const QString& promptContains, std::optional<QString> reply);
    // A folder dialog; an empty path means the user cancels.
    ScriptedDialogs& expectFolder(const QString& path);
    // Runs when the dialog expected last is answered, before the program goes on (another
    // installation writing while the user answers).
    ScriptedDialogs& then(std::function<void()> answered);
    // A wait message (Kind::Wait) is expected like a message: Answer::Ok waits until the
    // condition is met (a test fails after a minute), Answer::Cancel stops waiting at once.
    // onWait runs when the wait message shows, before the waiting starts.
    void onWait(std::function<void()> shown) { m_onWait = std::move(shown); }
    // A file dialog (OpenFile or SaveFile); an empty path means the user cancels.
    ScriptedDialogs& expectFile(Kind kind, const QString& path);
    // A save dialog where the user picks the file type `filter` (one entry of the offered
    // filters, "MS Excel file (*.xlsx)") and the path.
    ScriptedDialogs& expectSaveFileAs(const QString& path, const QString& filter);

    const std::vector<Shown>& shown() const { return m_shown; }
    std::size_t pending() const { return m_expected.size(); }
    // The folder the last file dialog started in.
    const QString& lastFileDir() const { return m_lastFileDir; }
    // The file types the last file dialog offered.
    const QString& lastFileFilter() const { return m_lastFileFilter; }
    // The texts the input boxes offered, in the order shown.
    const std::vector<QString>& inputDefaults() const { return m_inputDefaults; }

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

private:
    struct Expected {
        Kind kind;
        QString textContains;
        Answer answer = Answer::Ok;
        std::optional<QString> reply;
        QString filter; // the file type chosen in a save dialog; empty: the offered one
        std::function<void()> answered{};
    };
    // The matching expectation, or nothing after reporting the failure.
    std::optional<Expected> take(Kind kind, const QString& caption, const QString& text);

    std::deque<Expected> m_expected;
    std::function<void()> m_onWait;
    std::vector<Shown> m_shown;
    QString m_lastFileDir;
    QString m_lastFileFilter;
    std::vector<QString> m_inputDefaults;
    Dialogs* m_previous = nullptr;
};
