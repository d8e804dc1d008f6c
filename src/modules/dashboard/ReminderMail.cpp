#include "modules/dashboard/ReminderMail.h"

#include "data/AppError.h"
#include "data/Config.h"
#include "data/DatabaseFile.h"
#include "data/JobContext.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "strings/Catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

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
    QDir().mkpath(m_listFolder);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
        message.attachments = {MailAttachment::file(path)};
    } else {
        LogError(ErrorClass::InOutError,
                 QStringLiteral("The reminder list cannot be written to %1 (%2); it is sent from memory")
                     .arg(QDir::toNativeSeparators(path), file.errorString()),
                 QLatin1String(procedureName));
        message.attachments = {MailAttachment::memory(QLatin1String(fileName), bytes)};
    }

    MailServer server = MailServer::fromConfig();
    server.extraCaFile = m_extraCaFile;
    server.connectTimeoutMs = m_connectTimeoutMs;
    server.transferTimeoutMs = m_transferTimeoutMs;
    const QString progressText = tr_("reminder_sending");
    m_job = m_runner.start({QLatin1String(procedureName), Job::Access::Reads,
                            [server, message, progressText](JobContext& context) -> QVariant {
                                context.progress(0, 0, progressText);
                                const MailResult result = MailTransport::send(
                                    server, message, [&context] { return context.isCancelled(); });
                                if (result.cancelled)
                                    throw JobCancelled{};
                                if (!result.done())
                                    throw AppError(ErrorClass::InOutError, result.error);
                                return QVariant();
                            }});
    // The progress window logs a failure under the job's name and goes with the job.
    m_progress = new JobProgressDialog(*m_job, tr_("reminder_email"), window);
}

void ReminderMail::finish()
{
    if (!isSending())
        return;
    JobProgressDialog::waitModally(*m_job, m_progress);
}
