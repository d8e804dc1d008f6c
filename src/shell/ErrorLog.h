#pragma once
// The one error reporter. A guarded handler catches any exception and calls LogError with
// its class, message and the handler's procedure name, which keeps them (ErrClass, ErrMsg,
// ErrProc), appends one line to "error.log" in the working directory and shows a dialog that
// explains the failure and suggests a remedy. The program then carries on. An edit conflict
// and a busy database are situations of shared use, and a full disk one of the computer, not
// failures of the program: they get a plain message and no log line (a full disk could not
// take the line anyway). A database file SQLite found damaged (ErrorClass::DatabaseDamaged), a
// disk that failed under a file (DiskFailure) and memory that ran out (OutOfMemory, also the
// standard library's) are faults of the file or the machine: logged, naming the file, and told
// as what they are, with what to do, in place of the error dialog. The advice never puts the
// other installations' work at risk.
//
//   guarded("btnSaveFuelClick", [&] { ... });
//
// Secrets never reach the log or the dialog: the stored and decoded values of the
// configuration's encoded and secret keys are masked, and a caller that holds a secret of
// its own (a typed password) masks it while it is in scope with ErrorLog::ScopedSecret.
#include "data/DisplayFormats.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <utility>

class WriteRefusal;

class ErrorLog {
public:
    // The last failure, kept until the next one.
    static inline QString ErrClass;
    static inline QString ErrMsg;
    static inline QString ErrProc;

    // The log file: "error.log" in the working directory unless set otherwise.
    static QString fileName();
    static void setFileName(const QString& fileName);

    // One line of the log: date-time " / " procedure " / " class " / " message; the class
    // field is left out on the first line of a new file.
    static QString entryLine(const QDateTime& when, const DisplayFormats& formats, const QString& procedure,
                             const QString& errorClass, const QString& message, bool withClass);
    // Appends one line in a single write, so installations sharing the file lose none.
    // Throws AppError(ErrorClass::InOutError) when the file cannot be written.
    static void append(const QString& procedure, const QString& errorClass, const QString& message,
                       const QDateTime& when);
    // A failure that the user is told of in plain words (a mail the server or the network
    // refused): its line in the log, secrets masked, and no error dialog. A log that cannot be
    // written loses the line quietly. Never throws.
    static void note(const QString& procedure, const QString& errorClass, const QString& message);

    // The description for an exception class (fixed texts, not translated).
    static QString classDescription(const QString& errorClass);
    struct Explanation {
        QString description;
        QString solutionId; // catalogue id of the suggested solution
    };
    // The constraint failures named in the message come first, then the class.
    static Explanation explain(const QString& errorClass, const QString& message);
    // The text of the error dialog.
    static QString dialogText(const QString& errorClass, const QString& message, const QString& procedure);
    // The message of a fault of the file or the machine (a damaged database file, a failing
    // disk, memory that ran out) that names the file (empty: none known) and says what to do;
    // empty for every other class.
    static QString faultText(const QString& errorClass, const QString& message, const QString& file);

    // An edit conflict, a busy database or a full disk: expected situations, so LogError
    // shows the plain message of the situation (what happened, what the user can do) and
    // writes no log line.
    static bool isExpected(const QString& errorClass);
    // The catalogue id of that message; empty for every other class.
    static QString expectedMessageId(const QString& errorClass);

    // The class name and message of an exception, in the log's vocabulary.
    static std::pair<QString, QString> describe(std::exception_ptr error);
    // The file that the exception's failure concerns (AppError::file); empty when none is known.
    static QString fileOf(std::exception_ptr error);

    // Masks each non-empty secret where it stands as a value in the text (a bound value, a
    // typed field quoted in a message), never where its letters run on into a word: a
    // one-letter password leaves "database is locked" readable.
    static QString scrub(QString text, const QStringList& secrets);
    // The secrets known now: the configuration's protected values and the scoped ones.
    static QStringList secrets();

    class ScopedSecret {
    public:
        explicit ScopedSecret(QString secret);
        ~ScopedSecret();
        ScopedSecret(const ScopedSecret&) = delete;
        ScopedSecret& operator=(const ScopedSecret&) = delete;

    private:
        QString m_secret;
    };

    // Takes back every hourglass cursor that is still set.
    static void restoreCursor();
};

// Sets ErrClass, ErrMsg and ErrProc and logs them, with the file the failure concerns where one
// is known. Called from another thread, it hands the failure to the user-interface thread.
void LogError(const QString& errorClass, const QString& message, const QString& procedureName,
              const QString& file = QString());
// Logs the exception as LogError does, by its class, message and file.
void LogException(std::exception_ptr error, const QString& procedureName);
// Inside a catch block: restores the cursor and logs the exception being handled; a refusal
// is only told (tellRefusal).
void LogCurrentException(const QString& procedureName);
// Tells the user a refusal: its caption and message, as a warning or an error. Nothing is
// logged.
void tellRefusal(const WriteRefusal& refusal);

// Runs a handler's body in the exception guard. Returns false when the body failed.
template <class Body>
bool guarded(const char* procedureName, Body&& body)
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (...) {
        LogCurrentException(QString::fromUtf8(procedureName));
        return false;
    }
}

// The same, under a procedure name composed at run time.
template <class Body>
bool guarded(const QByteArray& procedureName, Body&& body)
{
    return guarded(procedureName.constData(), std::forward<Body>(body));
}
