#pragma once
// The reminder e-mail: the due-item list of the Reminder page, written as "reminder.txt" into
// the folder of the program's run-time files and mailed to the one configured receiver with that file attached.
//
// The list's lines are the texts of the list's columns 1 to 9 joined by "," (no quoting),
// sorted by character code with a line that is already there kept once. The mail goes out as a
// job (MailTransport on a worker thread) with a progress window, so the window never freezes.
// A mail the server or the network refused is told in plain words (the server and the reason)
// and logged under "btnReminderEmailClick"; it stops nothing else. A list file that cannot be
// written is told and logged too, and the mail still goes out with the list attached from
// memory.
#include "data/JobRunner.h"
#include "data/MailTransport.h"
#include "data/DisplayFormats.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class DataModule;
class JobHandle;
class JobProgressDialog;
class QWidget;

namespace ReminderMailText {

// The list's lines from the rows' cell texts (columns 1 to 9, in their order).
QStringList lines(const QList<QStringList>& rows);
// The file's bytes: each line in UTF-8 followed by a line break; nothing for no lines.
QByteArray fileBytes(const QStringList& lines);
// The body: the opening line, an empty line, then the list's lines.
QString body(const QStringList& lines);
// "Trovadex - Reminders - " and the moment as short date, a blank and long time.
QString subject(const QDateTime& now, const DisplayFormats& formats);

} // namespace ReminderMailText

class ReminderMail : public QObject {
    Q_OBJECT
public:
    static constexpr const char* procedureName = "btnReminderEmailClick";
    static constexpr const char* fileName = "reminder.txt";

    explicit ReminderMail(DataModule& dataModule, QObject* parent = nullptr);

    // The folder of reminder.txt: where the program writes as it runs (FileLocations) unless set.
    void setListFolder(const QString& folder) { m_listFolder = folder; }
    QString listPath() const;
    // The time-outs a caller sets instead of the transport's defaults.
    void setTimeouts(int connectMs, int transferMs);

    // Writes the list and starts sending it (a send still running ends first). The progress
    // window belongs to `window`.
    void send(const QList<QStringList>& rows, QWidget* window);
    // Waits until the running send has ended, keeping the window painted; its progress
    // window (modal meanwhile) offers Cancel. Returns at once when nothing is being sent.
    void finish();
    bool isSending() const;

private:
    JobRunner m_runner;
    QPointer<JobHandle> m_job;
    QPointer<JobProgressDialog> m_progress;
    QString m_listFolder;
    int m_connectTimeoutMs = MailServer().connectTimeoutMs;
    int m_transferTimeoutMs = MailServer().transferTimeoutMs;
};
