/*
 * Starts one e-mail as a read job of the runner and puts a progress window on it. The job sends
 * through MailTransport, which checks the job's cancel flag, and returns the refusal reason as its
 * result. When the job finishes, an empty reason runs the caller's `sent`; any other reason is
 * noted in the error log and told in a warning, with secrets masked.
 */
#include "shell/MailJob.h"

#include "data/AppError.h"
#include "data/JobContext.h"
#include "data/JobHandle.h"
#include "data/JobRunner.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "strings/Catalogue.h"

MailJob MailJob::start(JobRunner& runner, const QString& procedure, const MailServer& server,
                       const MailMessage& message, const QString& caption, const QString& progressText,
                       const char* notSentId, QWidget* window, std::function<void()> sent)
{
    MailJob started;
    started.job = runner.start({procedure, Job::Access::Reads, [server, message, progressText](JobContext& context) -> QVariant {
                                    context.progress(0, 0, progressText);
                                    const MailResult result = MailTransport::send(
                                        server, message, [&context] { return context.isCancelled(); });
                                    // Throws rather than returning, since an empty reason would
                                    // count as a sent mail.
                                    if (result.cancelled)
                                        throw JobCancelled{};
                                    // The reason a refused mail was not sent is the result.
                                    return result.error;
                                }});
    // The job itself is the connection's context, so the handler goes when the job is deleted.
    QObject::connect(started.job, &JobHandle::finished, started.job,
                     [procedure, caption, notSentId, sent = std::move(sent)](const QVariant& result) {
                         const QString error = result.toString();
                         if (error.isEmpty()) {
                             if (sent)
                                 sent();
                             return;
                         }
                         ErrorLog::note(procedure, QString(ErrorClass::InOutError), error);
                         Dialogs::instance().warning(
                             caption, tr_(notSentId).arg(ErrorLog::scrub(error, ErrorLog::secrets())));
                     });
    // The window goes with the job (and logs whatever else the job throws).
    started.progress = new JobProgressDialog(*started.job, caption, window);
    return started;
}
