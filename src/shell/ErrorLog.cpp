/*
 * Turns failures into a log line and a dialog. Exceptions are first reduced to a class name and a
 * message by describe(); LogError then sorts them. Refusals and shared-use situations become
 * warnings with no log line, while anything else is masked for secrets, appended as one line to
 * the log file and explained in an error dialog. Calls from other threads are masked there and
 * queued to the application's thread, where Qt's widgets belong. Secrets come from the
 * configuration's protected values and from live ScopedSecret objects under one mutex. A failure
 * while handling ends in showHandlingFailure, which falls back to qWarning.
 */
#include "shell/ErrorLog.h"

#include "data/AppError.h"
#include "data/Config.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <filesystem>
#include <ios>
#include <new>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

namespace {

// Written between the fields of a log line: time, procedure, class when present, message.
const QString Separator = QStringLiteral(" / ");

// Relative by default, so QFile resolves it against the current working directory; setFileName
// replaces it for the whole process.
QString& logFileName()
{
    static QString name = QStringLiteral("error.log");
    return name;
}

// Guards only the scoped list: ScopedSecret objects are made and dropped on any thread, and
// LogError scrubs on worker threads too.
QMutex secretsMutex;
QStringList& scopedSecrets()
{
    static QStringList secrets;
    return secrets;
}

// errorClass is compared with a QString by its Latin-1 content; description is what dialogText
// puts after its description label.
struct ClassText {
    QLatin1StringView errorClass;
    const char* description;
};

using namespace Qt::Literals::StringLiterals;

// Descriptions of the exception classes; the first match wins. Classes the program raises
// are named by their ErrorClass constant; the others appear only here.
constexpr ClassText ClassTable[] = {
    {"EAbort"_L1, " (Abort without dialog)!"},
    {"EAbstractError"_L1, " (Abstract method error)! "},
    {"EAssertionFailed"_L1, " (Assert call failed)! "},
    {"EBitsError"_L1, " (Boolean array error)! "},
    {"ECommonCalendarError"_L1, " (Calendar calc error)! "},
    {"EDateTimeError"_L1, " (DateTime calc error)! "},
    {"EMonthCalError"_L1, " (Month calc error)! "},
    {"EConversionError"_L1, " (Raised by Convert)! "},
    {ErrorClass::ConvertError, " (Object convert error)! "},
    {ErrorClass::DatabaseError, " (Database error)! "},
    {"EExternal"_L1, " (Hardware/Windows error)! "},
    {"EAccessViolation"_L1, " (Access violation)! "},
    {"EControlC"_L1, " (User abort occured)! "},
    {"EExternalException"_L1, " (Other Internal error)! "},
    {"EIntError"_L1, " (Integer calc error)! "},
    {"EDivByZero"_L1, " (Integer Divide by zero)! "},
    {"EIntOverflow"_L1, " (Integer overflow)! "},
    {ErrorClass::RangeError, " (Out of value range)! "},
    {"EMathError"_L1, " (Floating point error)! "},
    {ErrorClass::InvalidArgument, " (Bad argument value)! "},
    {"EInvalidOp"_L1, " (Inappropriate operation)! "},
    {ErrorClass::Overflow, " (Value too large)! "},
    {ErrorClass::Underflow, " (Value too small)! "},
    {"EZeroDivide"_L1, " (Floating Divide by zero)! "},
    {"EStackOverflow"_L1, " (Severe runtime problem: stack overflow)! "},
    {"EHeapException"_L1, " (Dynamic memory problem)! "},
    {"EInvalidPointer"_L1, " (Bad memory pointer)! "},
    {ErrorClass::OutOfMemory, " (Cannot allocate memory)! "},
    {ErrorClass::InOutError, " (IO error)! "},
    {ErrorClass::InvalidCast, " (Object casting error)! "},
    {ErrorClass::InvalidOperation, " (Bad component op)! "},
    {"EMenuError"_L1, " (Menu item error)! "},
    {ErrorClass::OSError, " (Operating system error)! "},
    {"EParserError"_L1, " (Parsing error)! "},
    {"EPrinter"_L1, " (Printer error)! "},
    {"EPropertyError"_L1, " (Class property error#)! "},
    {"EPropReadOnly"_L1, " (Invalid property access)! "},
    {"EPropWriteOnly"_L1, " (Invalid property access)! "},
    {"EThread"_L1, " (Thread error)! "},
    {"EVariantError"_L1, " (Variant problem)! "},
    {"ESQLDatabaseError"_L1, " (SQL problem)! "},
};

const QString BaseClassDescription = QStringLiteral(" (Base class)! ");

// Last resort when reporting itself failed: it tries an error dialog, and if that throws too, it
// writes to Qt's message handler so nothing escapes.
void showHandlingFailure(const QString& errorClass, const QString& message)
{
    try {
        Dialogs::instance().error(tr_("msg_1"),
                                  QStringLiteral("Error handling: ") + message + QStringLiteral(" (") +
                                      errorClass + u')');
    } catch (...) {
        qWarning("Error handling failed: %s (%s)", qUtf8Printable(message), qUtf8Printable(errorClass));
    }
}

} // namespace

QString ErrorLog::fileName()
{
    return logFileName();
}

void ErrorLog::setFileName(const QString& fileName)
{
    logFileName() = fileName;
}

QString ErrorLog::entryLine(const QDateTime& when, const DisplayFormats& formats, const QString& procedure,
                            const QString& errorClass, const QString& message, bool withClass)
{
    // The date is written in the short date format and the time in the long time format, joined by
    // one space.
    const QString dateTime = when.date().toString(formats.shortDateFormat) + u' ' +
                             when.time().toString(formats.longTimeFormat);
    QString line = dateTime + Separator + procedure + Separator;
    if (withClass)
        line += errorClass + Separator;
    // One line per error: line breaks inside the message are written as spaces.
    QString oneLine = message;
    // A message of "a", CR, LF, "b" becomes "a  b" with two spaces, so each entry stays on one
    // line of the file.
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
    return line + oneLine;
}

void ErrorLog::append(const QString& procedure, const QString& errorClass, const QString& message,
                      const QDateTime& when)
{
    QFile file(fileName());
    const bool existed = file.exists();
    // The class column is written only when the log file existed before this write, so the first
    // line of a new log has one field fewer.
    const QByteArray bytes =
        (entryLine(when, DisplayFormats::current(), procedure, errorClass, message, existed) + u'\n').toUtf8();
    // Append mode and a single unbuffered write: lines of other installations stay.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size())
        throw AppError(ErrorClass::InOutError,
                       QStringLiteral("Cannot write %1: %2").arg(fileName(), file.errorString()));
}

void ErrorLog::note(const QString& procedure, const QString& errorClass, const QString& message)
{
    try {
        // Masked and stamped here. Any failure to write, including the AppError that append
        // throws, is swallowed and only reported through qWarning.
        append(procedure, errorClass, scrub(message, secrets()), Clock::now());
    } catch (...) {
        qWarning("The error log cannot be written: %s", qUtf8Printable(fileName()));
    }
}

QString ErrorLog::classDescription(const QString& errorClass)
{
    // Linear scan in table order; an unknown or empty class gets BaseClassDescription.
    for (const ClassText& c : ClassTable)
        if (errorClass == c.errorClass)
            return QString::fromLatin1(c.description);
    return BaseClassDescription;
}

ErrorLog::Explanation ErrorLog::explain(const QString& errorClass, const QString& message)
{
    // The message text is checked before the class, so a constraint failure is explained as such
    // whatever class carried it; each constraint points to its own solution text.
    if (message.contains(QLatin1String("NOT NULL constraint failed")))
        return {QStringLiteral(" (NOT NULL)! "), QStringLiteral("errmsg_7")};
    if (message.contains(QLatin1String("UNIQUE constraint failed")))
        return {QStringLiteral(" (UNIQUE)! "), QStringLiteral("errmsg_8")};
    if (message.contains(QLatin1String("FOREIGN KEY constraint failed")))
        return {QStringLiteral(" (FOREIGN KEY)! "), QStringLiteral("errmsg_9")};
    return {classDescription(errorClass), QStringLiteral("errmsg_6")};
}

QString ErrorLog::dialogText(const QString& errorClass, const QString& message, const QString& procedure)
{
    const Explanation e = explain(errorClass, message);
    // Gives the description, procedure, class and message, each after its catalogue label, then
    // the solution text on its own line.
    return tr_("errmsg_2") + e.description + u'\n' + tr_("errmsg_3") + procedure + u'\n' + tr_("errmsg_4") +
           errorClass + u'\n' + tr_("errmsg_5") + message + u'\n' + tr_(e.solutionId);
}

QString ErrorLog::faultText(const QString& errorClass, const QString& message, const QString& file)
{
    // An empty file name is replaced by a catalogue text, so the dialog never shows a blank name.
    const QString named = file.isEmpty() ? tr_("dbsituation_nofile") : QDir::toNativeSeparators(file);
    if (errorClass == ErrorClass::DatabaseDamaged)
        return tr_("dbsituation_damaged").arg(named, message);
    if (errorClass == ErrorClass::DiskFailure)
        return tr_("dbsituation_diskfailure").arg(named, message);
    if (errorClass == ErrorClass::OutOfMemory)
        return tr_("dbsituation_nomemory").arg(message);
    // Empty means none of these three situations; LogError then shows the general error dialog.
    return QString();
}

// Only an AppError carries a file; any other exception gives an empty name.
QString ErrorLog::fileOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e.file();
    } catch (...) {
        return QString();
    }
}

std::pair<QString, QString> ErrorLog::describe(std::exception_ptr error)
{
    // Pairs the class name with the standard exception's what() text, read as UTF-8.
    const auto named = [](QLatin1StringView cls, const std::exception& e) {
        return std::pair{QString(cls), QString::fromUtf8(e.what())};
    };
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return {e.className(), e.message()};
    } catch (const std::bad_alloc& e) {
        return named(ErrorClass::OutOfMemory, e);
    } catch (const std::out_of_range& e) {
        return named(ErrorClass::RangeError, e);
    } catch (const std::range_error& e) {
        return named(ErrorClass::RangeError, e);
    } catch (const std::invalid_argument& e) {
        return named(ErrorClass::InvalidArgument, e);
    } catch (const std::overflow_error& e) {
        return named(ErrorClass::Overflow, e);
    } catch (const std::underflow_error& e) {
        return named(ErrorClass::Underflow, e);
    } catch (const std::bad_cast& e) {
        return named(ErrorClass::InvalidCast, e);
    } catch (const std::ios_base::failure& e) {
        // filesystem_error and ios_base::failure derive from system_error, so they are caught
        // before it; if they were moved below it, they would be logged as operating system errors.
        return named(ErrorClass::InOutError, e);
    } catch (const std::filesystem::filesystem_error& e) {
        return named(ErrorClass::InOutError, e);
    } catch (const std::system_error& e) {
        return named(ErrorClass::OSError, e);
    } catch (const std::exception& e) {
        return named(ErrorClass::Exception, e);
    } catch (...) {
        return {QString(ErrorClass::Exception), QStringLiteral("Unknown exception")};
    }
}

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// True when the secret found at [at, end) stands as a value of its own: no letter or digit
// runs on into it on a side where the secret itself begins or ends with one.
bool standsAlone(const QString& text, qsizetype at, qsizetype end)
{
    // For the secret "abc", "pw=abc" is open at the start because '=' is no word character, while
    // "xabc" is not, since both 'x' and 'a' are.
    const bool openStart = at == 0 || !isWordCharacter(text.at(at)) || !isWordCharacter(text.at(at - 1));
    // The end mirrors the start: in "abc1" the secret "abc" stays, because 'c' and '1' are both
    // word characters.
    const bool openEnd = end == text.size() || !isWordCharacter(text.at(end - 1)) || !isWordCharacter(text.at(end));
    return openStart && openEnd;
}

} // namespace

QString ErrorLog::scrub(QString text, const QStringList& secrets)
{
    QStringList ordered = secrets;
    // Longer secrets first, so that one containing another is masked whole.
    std::sort(ordered.begin(), ordered.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    const QString mask = QStringLiteral("***");
    for (const QString& s : ordered) {
        // An empty secret is skipped, since it would be found at every position.
        if (s.isEmpty())
            continue;
        qsizetype from = 0;
        // Trace with the secret "abc" in "u=abc p=abc1": it is found at 2 and masked to "u=***
        // p=abc1", and the search resumes at 5. It is found again at 8, but '1' follows 'c', so it
        // stays and the search resumes at 9 and ends.
        for (qsizetype at = text.indexOf(s, from); at >= 0; at = text.indexOf(s, from)) {
            if (standsAlone(text, at, at + s.size())) {
                text.replace(at, s.size(), mask);
                // Resuming past the inserted mask keeps a secret that matches part of "***" from
                // being found again inside it.
                from = at + mask.size();
            } else {
                from = at + 1;
            }
        }
    }
    return text;
}

bool ErrorLog::isExpected(const QString& errorClass)
{
    return !expectedMessageId(errorClass).isEmpty();
}

// Only these three classes count as expected; isExpected just asks whether an id comes back.
QString ErrorLog::expectedMessageId(const QString& errorClass)
{
    if (errorClass == ErrorClass::EditConflict)
        return QStringLiteral("dbsituation_conflict");
    if (errorClass == ErrorClass::DatabaseBusy)
        return QStringLiteral("dbsituation_busy");
    if (errorClass == ErrorClass::DiskFull)
        return QStringLiteral("dbsituation_diskfull");
    return QString();
}

QStringList ErrorLog::secrets()
{
    // The configuration's values are read before locking; only the scoped list is copied under the
    // mutex.
    QStringList all = Config::instance().protectedValues();
    const QMutexLocker lock(&secretsMutex);
    all += scopedSecrets();
    return all;
}

ErrorLog::ScopedSecret::ScopedSecret(QString secret) : m_secret(std::move(secret))
{
    const QMutexLocker lock(&secretsMutex);
    scopedSecrets().append(m_secret);
}

ErrorLog::ScopedSecret::~ScopedSecret()
{
    const QMutexLocker lock(&secretsMutex);
    // removeOne drops a single entry, so two live scopes holding the same secret keep it masked
    // until the last of them ends.
    scopedSecrets().removeOne(m_secret);
}

void ErrorLog::restoreCursor()
{
    // Without a QGuiApplication, such as under a core application, there is no cursor to restore.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // Overrides nest and each restore pops one, so the loop runs until none is left.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void LogError(const QString& errorClass, const QString& message, const QString& procedureName, const QString& file)
{
    QCoreApplication* app = QCoreApplication::instance();
    // With no application object at all, handling runs on the calling thread.
    if (app && QThread::currentThread() != app->thread()) {
        // Masked here already: the secrets in scope belong to this thread's caller.
        const QString masked = ErrorLog::scrub(message, ErrorLog::secrets());
        // Queued to the application object's thread. The call comes back into LogError there,
        // passes the check above, and is sorted below like any other.
        QMetaObject::invokeMethod(
            app, [errorClass, masked, procedureName, file] { LogError(errorClass, masked, procedureName, file); },
            Qt::QueuedConnection);
        return;
    }
    // Refusals and expected situations return before anything is written to the log or the Err
    // statics are set.
    if (errorClass == ErrorClass::Refused) {
        // Not a failure: what the user asked for could not be done, and the message says why.
        try {
            Dialogs::instance().warning(tr_("msg_1"), message);
        } catch (...) {
            const auto [cls, msg] = ErrorLog::describe(std::current_exception());
            showHandlingFailure(cls, msg);
        }
        return;
    }
    if (ErrorLog::isExpected(errorClass)) {
        // A situation of shared use, not a fault of the program: the user is told what
        // happened and what to do, and the log stays for what is unexpected.
        try {
            Dialogs::instance().warning(tr_("msg_7"), tr_(ErrorLog::expectedMessageId(errorClass)));
        } catch (...) {
            const auto [cls, msg] = ErrorLog::describe(std::current_exception());
            showHandlingFailure(cls, msg);
        }
        return;
    }
    try {
        // The class, masked message and procedure of the last unexpected error stay in these
        // statics after the call.
        ErrorLog::ErrClass = errorClass;
        ErrorLog::ErrMsg = ErrorLog::scrub(message, ErrorLog::secrets());
        ErrorLog::ErrProc = procedureName;
        try {
            // The file that failed goes into the line with the message.
            const QString logged = file.isEmpty() ? ErrorLog::ErrMsg
                                                  : QStringLiteral("%1 (%2)").arg(ErrorLog::ErrMsg, QDir::toNativeSeparators(file));
            ErrorLog::append(ErrorLog::ErrProc, ErrorLog::ErrClass, logged, Clock::now());
        } catch (...) {
            // The line is lost; say so, then still explain the failure itself.
            const auto [cls, msg] = ErrorLog::describe(std::current_exception());
            showHandlingFailure(cls, msg);
        }
        // faultText decides by class. A damaged file, a failed disk and running out of memory get
        // their own text and the msg_7 caption instead of the program-error dialog.
        const QString fault = ErrorLog::faultText(errorClass, ErrorLog::ErrMsg, file);
        if (!fault.isEmpty()) {
            // A damaged file, a disk that failed, memory that ran out: no fault of the
            // program's to report, but one to keep in the log and to tell with what to do.
            Dialogs::instance().error(tr_("msg_7"), fault);
            return;
        }
        Dialogs::instance().error(tr_("errmsg_1"),
                                  ErrorLog::dialogText(ErrorLog::ErrClass, ErrorLog::ErrMsg, ErrorLog::ErrProc));
    } catch (...) {
        // A dialog that throws lands here and is reported as a handling failure.
        const auto [cls, msg] = ErrorLog::describe(std::current_exception());
        showHandlingFailure(cls, msg);
    }
}

// Must run inside a catch handler, because both the bare throw below and std::current_exception
// need the exception being handled.
void LogCurrentException(const QString& procedureName)
{
    ErrorLog::restoreCursor();
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        try {
            // Rethrown only to test for a WriteRefusal; any other exception falls through to
            // LogException unchanged.
            throw;
        } catch (const WriteRefusal& refusal) {
            tellRefusal(refusal);
            return;
        } catch (...) {
        }
    }
    // Another thread's refusal reaches the window's thread by its class and message.
    LogException(std::current_exception(), procedureName);
}

// describe and fileOf each rethrow the same exception, so the class, message and failing file all
// come from it.
void LogException(std::exception_ptr error, const QString& procedureName)
{
    const auto [cls, msg] = ErrorLog::describe(error);
    LogError(cls, msg, procedureName, ErrorLog::fileOf(error));
}

void tellRefusal(const WriteRefusal& refusal)
{
    try {
        // Only the Error kind gets an error dialog; every other kind is shown as a warning.
        if (refusal.kind() == WriteRefusal::Kind::Error)
            Dialogs::instance().error(tr_(refusal.captionId()), refusal.text());
        else
            Dialogs::instance().warning(tr_(refusal.captionId()), refusal.text());
    } catch (...) {
        const auto [cls, msg] = ErrorLog::describe(std::current_exception());
        showHandlingFailure(cls, msg);
    }
}
