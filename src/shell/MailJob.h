#pragma once
// One e-mail sent as a job of a runner (MailTransport on the job's thread) with its progress
// window: the reminder e-mail and the Settings page's test e-mail. A mail that the server or
// the network refuses is no fault of the program: it is told in plain words (the server and
// the reason, `notSentId` with the reason as %1) and noted in the error log under the job's
// procedure, without the error dialog. Cancel in the progress window stops the send.
#include "data/MailTransport.h"

#include <QString>

#include <functional>

class JobHandle;
class JobProgressDialog;
class JobRunner;
class QWidget;

struct MailJob {
    JobHandle* job = nullptr;
    JobProgressDialog* progress = nullptr;

    // Starts the send; `sent` runs once the server has taken the mail. The progress window
    // is captioned `caption` and belongs to `window`.
    static MailJob start(JobRunner& runner, const QString& procedure, const MailServer& server,
                         const MailMessage& message, const QString& caption, const QString& progressText,
                         const char* notSentId, QWidget* window, std::function<void()> sent = {});
};
