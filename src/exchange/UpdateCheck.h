#pragma once
// The update check at start-up: reads the encoded address of the update description from
// "updates.dat" beside the executable (a line drawn among all lines but the last), fetches the
// description over HTTPS, and when it names a newer version than ours shows the dialog from
// which the user downloads and starts the new setup program.
//
// The setup program is downloaded into one private folder (owner-only rights) made for the
// check and removed at its end; it starts only when its size matches what the server announced
// and what the description says, its SHA-256 matches the description's digest (line 4), and
// the user has said Yes. It starts by its absolute path, never looked up through PATH.
#include "exchange/HttpClient.h"
#include "rules/UpdateDescription.h"

#include <QString>

#include <functional>

class QTemporaryDir;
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

class UpdateCheck {
public:
    enum class Outcome { Done, Failed };

    explicit UpdateCheck(UpdateSettings settings);

    // Done: no update, an update offered, or a message shown. Failed: the description was
    // unusable; the failure has been logged as "CheckUpdates", and the caller switches the
    // check off.
    Outcome CheckUpdates();

private:
    void DoUpgrade(UpdateDialog& dialog, const UpdateDescription::Description& description, const QTemporaryDir& folder);
    int draw(int bound) const;

    UpdateSettings m_settings;
};
