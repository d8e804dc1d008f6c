/*
 * Turns the rows of the due-item list into the reminder e-mail and sends it as a background job
 * with a progress window. The ReminderMailText functions build the sorted lines, the file bytes,
 * the body and the subject. send() combines them with the sender and receiver from Config and the
 * server settings, then writes the list file and starts the job. m_job and m_progress are
 * QPointers that go null when their objects are deleted. isSending() and finish() use them so that
 * a new send first waits for the running one.
 */
#include "modules/dashboard/ReminderMail.h"

#include "data/AppError.h"
#include "data/Config.h"
#include "data/DatabaseFile.h"
#include "data/FileWrite.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "shell/MailJob.h"
#include "strings/Catalogue.h"

#include <QCoreApplication>
#include <QDir>

#include <set>

namespace {

// The line break of the platform's text files.
#ifdef Q_OS_WIN
constexpr char lineBreak[] = "\r\n";
#else
constexpr char lineBreak[] = "\n";
#endif

const QString openingLine = QStringLiteral("This is an automatic email sent by Trovadex - Reminder list is attached");

} // namespace

namespace ReminderMailText {

// A std::set both sorts and drops repeats: the rows "b,1", "a,2", "b,1" give the lines "a,2" and
// "b,1". Because cells are joined unquoted, a comma inside a cell looks the same as a separator.
QStringList lines(const QList<QStringList>& rows)
{
    // Sorted by character code (QString's own order), each text once.
    std::set<QString> sorted;
    for (const QStringList& row : rows)
        sorted.insert(row.join(QLatin1Char(',')));
    return QStringList(sorted.begin(), sorted.end());
}

QByteArray fileBytes(const QStringList& lines)
{
    QByteArray bytes;
    // Every line ends in the platform's line break, the last one included. The body below always
    // uses '\n' instead.
    for (const QString& line : lines)
        bytes += line.toUtf8() + lineBreak;
    return bytes;
}

QString body(const QStringList& lines)
{
    QString text = openingLine + QStringLiteral("\n\n");
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QString subject(const QDateTime& now, const DisplayFormats& formats)
{
    return QStringLiteral("Trovadex - Reminders - ") + now.date().toString(formats.shortDateFormat)
           + QLatin1Char(' ') + now.time().toString(formats.longTimeFormat);
}

} // namespace ReminderMailText

ReminderMail::ReminderMail(DataModule& dataModule, QObject* parent)
    : QObject(parent), m_runner(dataModule),
      m_listFolder(FileLocations::standard(QCoreApplication::applicationDirPath()).runtimeFolder())
{
}

QString ReminderMail::listPath() const
{
    return QDir(m_listFolder).filePath(QLatin1String(fileName));
}

void ReminderMail::setTimeouts(int connectMs, int transferMs)
{
    m_connectTimeoutMs = connectMs;
    m_transferTimeoutMs = transferMs;
}

bool ReminderMail::isSending() const
{
    // A deleted job reads as null here and counts as not sending, and so does a job that has
    // ended.
    return m_job && !m_job->hasEnded();
}

void ReminderMail::send(const QList<QStringList>& rows, QWidget* window)
{
    // One send at a time: they would write the same file.
    finish();

    const QStringList lines = ReminderMailText::lines(rows);
    const QByteArray bytes = ReminderMailText::fileBytes(lines);
    MailMessage message;
    const Config& config = Config::instance();
    message.senderName = config.read(ConfigKeys::EmailSenderName);
    message.senderAddress = config.read(ConfigKeys::EmailSenderEmail);
    message.receiver = config.read(ConfigKeys::EmailReceiverEmail);
    message.date = Clock::now();
    message.subject = ReminderMailText::subject(message.date, DisplayFormats::current());
    message.body = ReminderMailText::body(lines);

    // The list in its folder, replacing the last one. A folder that refuses it does not keep
    // the list from going out: it goes from memory.
    const QString path = listPath();
    // The result of mkpath is not checked. If the folder is missing, the write below fails and
    // goes to the catch.
    QDir().mkpath(m_listFolder);
    try {
        FileWrite::whole(path, bytes);
        message.attachments = {MailAttachment::file(path)};
    } catch (const WriteRefusal& refusal) {
        ErrorLog::note(QLatin1String(procedureName), QString(ErrorClass::InOutError),
                       refusal.text() + QStringLiteral(" (the list is sent from memory)"));
        Dialogs::instance().warning(tr_("reminder_email"), tr_("reminder_listfrommemory").arg(refusal.text()));
        // The in-memory attachment keeps the name reminder.txt, so the receiver sees the same
        // attachment name either way.
        message.attachments = {MailAttachment::memory(QLatin1String(fileName), bytes)};
    }

    MailServer server = MailServer::fromConfig();
    // These override the configured server's time-outs. They start out as MailServer's own
    // defaults unless setTimeouts() changed them.
    server.connectTimeoutMs = m_connectTimeoutMs;
    server.transferTimeoutMs = m_transferTimeoutMs;
    const MailJob started = MailJob::start(m_runner, QLatin1String(procedureName), server, message,
                                           tr_("reminder_email"), tr_("reminder_sending"), "reminder_notsent", window);
    // Keeping the job and its progress window lets a later finish() or send() wait for this send.
    m_job = started.job;
    m_progress = started.progress;
}

void ReminderMail::finish()
{
    if (!isSending())
        return;
    JobProgressDialog::waitModally(*m_job, m_progress);
}
