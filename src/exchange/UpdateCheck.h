#pragma once
// The update check at start-up: reads the encoded address of the update description from
// "updates.dat" beside the executable (a line drawn among all lines but the last), fetches the
// description over HTTPS on a thread of its own while the window goes on, and when it names a
// newer version than ours shows the dialog from which the user downloads and starts the new
// setup program. The description is a few lines: a longer answer is broken off and counts as
// no answer.
//
// The setup program is downloaded into one private folder (owner-only rights) made for the
// check and removed at its end; it starts only when its size matches what the server announced
// and what the description says, its SHA-256 matches the description's digest (line 4), and
// the user has said Yes. It starts by its absolute path, never looked up through PATH.
#include "exchange/HttpClient.h"
#include "rules/UpdateDescription.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QTemporaryDir;
class QThread;
class QWidget;
class UpdateDialog;

struct UpdateSettings {
    QString programFolder; // holds "updates.dat"
    QString ownVersion;
    HttpOptions http;
    UpdateDescription::Draw draw; // empty: the system's random generator
    // Shows the dialog and returns when it is closed; empty: modally.
    std::function<void(UpdateDialog&)> showDialog;
    QWidget* parent = nullptr;
};

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Done, Failed };
    Q_ENUM(Outcome)

    // The longest description taken.
    static constexpr qint64 largestDescription = 64 * 1024;

    explicit UpdateCheck(UpdateSettings settings, QObject* parent = nullptr);
    // A description still on its way is given up; returns once its thread has stopped.
    ~UpdateCheck() override;

    // Starts the check and returns: without an address, at once with its message; otherwise
    // the description is fetched off the window's thread, and what follows (the message, the
    // dialog) comes on the window's thread when it has arrived. ended() tells the outcome.
    void CheckUpdates();

signals:
    // Done: no update, an update offered, or a message shown. Failed: the description was
    // unusable; the failure has been logged as "CheckUpdates", and the caller switches the
    // check off.
    void ended(UpdateCheck::Outcome outcome);

private:
    void descriptionArrived();
    void DoUpgrade(UpdateDialog& dialog, const UpdateDescription::Description& description, const QTemporaryDir& folder);
    int draw(int bound) const;

    UpdateSettings m_settings;
    std::unique_ptr<QThread> m_fetch;
    std::atomic<bool> m_stop{false};
    HttpResult m_answer; // written by the fetch's thread before it ends
};
