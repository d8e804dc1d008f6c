#pragma once
// Every modal dialog of the program goes through this one service: messages and questions,
// an input box (plain or masked for a password), and the choice of a file to open or to save
// or of a folder. The program installs the Qt
// implementation at start; tests install a scripted one that answers in order.
#include <QFlags>
#include <QString>

#include <functional>
#include <optional>

class Dialogs {
public:
    enum class Kind { Information, Warning, Error, Question, Input, MaskedInput, OpenFile, SaveFile, Folder, Wait };

    enum class Answer { Ok = 0x1, Yes = 0x2, No = 0x4, Cancel = 0x8 };
    Q_DECLARE_FLAGS(Answers, Answer)

    virtual ~Dialogs() = default;

    // A modal message with the given buttons; returns the button pressed (closing the
    // dialog counts as Cancel when offered, else No, else Ok).
    virtual Answer message(const QString& caption, const QString& text, Kind kind, Answers buttons) = 0;
    // The text typed, or nothing when the user cancels.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& defaultText) = 0;
    // The same with the typed text masked (a password). What is typed is never shown. By
    // default nothing is typed, as a service without a user would answer.
    virtual std::optional<QString> maskedInput(const QString& caption, const QString& prompt);
    // The chosen path, or an empty text when the user cancels. The filter has the form
    // "Database (*.db3);;All files (*)".
    virtual QString openFile(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFile(const QString& caption, const QString& dir, const QString& filter) = 0;
    // A folder, starting in `dir`; an empty text when the user cancels (the default).
    virtual QString folder(const QString& caption, const QString& dir);
    // The same, where the chosen type matters: `selectedFilter` holds the filter offered first
    // and receives the one the user chose. By default the first one stands.
    virtual QString saveFileAs(const QString& caption, const QString& dir, const QString& filter,
                               QString& selectedFilter);

    // A message that stays while something outside this program goes on (another installation
    // upgrading the database): `finished` is asked every few hundred milliseconds while the
    // window stays responsive, and the message closes once it says true. The user may stop
    // waiting with Cancel. True when `finished` said true, false when the user stopped waiting.
    // By default it waits without showing anything, as a service without a user would.
    virtual bool waitUntil(const QString& caption, const QString& text, const std::function<bool()>& finished);

    // Shorthands.
    void information(const QString& caption, const QString& text);
    void warning(const QString& caption, const QString& text);
    void error(const QString& caption, const QString& text);
    Answer question(const QString& caption, const QString& text,
                    Answers buttons = Answers(Answer::Yes) | Answer::No);

    // The service in use. Until one is installed the Qt dialogs are used.
    static Dialogs& instance();
    // Installs a service (not owned) and returns the one it replaces; nullptr restores the
    // Qt dialogs.
    static Dialogs* setInstance(Dialogs* dialogs);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Dialogs::Answers)
