/*
 * Runs the update check in two halves joined by a queued signal. CheckUpdates draws an address
 * from "updates.dat" and starts a thread that fetches the description into m_answer. When that
 * thread finishes, descriptionArrived runs on this object's thread, compares versions and, for a
 * newer one, shows UpdateDialog. The dialog's upgrade button calls DoUpgrade, which downloads the
 * setup program into the check's temporary folder, checks its size and digest, asks the user and
 * starts it. Every path ends by emitting ended once.
 */
#include "exchange/UpdateCheck.h"

#include "data/AppError.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "data/TextEncoder.h"
#include "exchange/UpdateDialog.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QCoreApplication>
#include <algorithm>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <QTemporaryDir>

namespace {

const QString SetupName = QStringLiteral("upgrade.exe");

// Shows the common error caption with the bracketed reason appended, so each failing step of
// DoUpgrade is told apart only by that suffix.
void setupFailed(const char* reason)
{
    Dialogs::instance().error(tr_("msg_50") + QLatin1String(reason), tr_("msg_147"));
}

// An empty result, from a file that cannot be opened or read, never equals a non-empty digest, so
// such a file fails the checksum test.
QByteArray sha256Hex(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result().toHex();
}

} // namespace

UpdateCheck::UpdateCheck(UpdateSettings settings, QObject* parent) : QObject(parent), m_settings(std::move(settings))
{
    // Caps the HTTP body limit at largestDescription, so a configured 1 MB limit becomes 65536
    // bytes and a smaller limit stays.
    m_settings.http.largestBody = std::min(m_settings.http.largestBody, largestDescription);
}

UpdateCheck::~UpdateCheck()
{
    // The fetch's progress callback reads m_stop, so setting it before the wait lets a running
    // request give up instead of blocking destruction until its time-out.
    m_stop = true;
    if (m_fetch)
        m_fetch->wait();
}

int UpdateCheck::draw(int bound) const
{
    // An injected draw is clamped into 0..bound-1; with bound 3, a draw of 7 becomes 2 and a draw
    // of -1 becomes 0.
    if (m_settings.draw)
        return std::clamp(m_settings.draw(bound), 0, bound - 1);
    return int(QRandomGenerator::global()->bounded(bound));
}

void UpdateCheck::CheckUpdates()
{
    std::optional<QString> address;
    const bool ran = guarded("CheckUpdates", [&] {
        QFile list(QDir(m_settings.programFolder).filePath(QStringLiteral("updates.dat")));
        QStringList lines;
        if (list.open(QIODevice::ReadOnly))
            lines = UpdateDescription::lines(QString::fromUtf8(list.readAll()));
        // Blank lines are dropped before drawing, so they never count as candidates or shift which
        // line is treated as last.
        lines.removeAll(QString());
        const int chosen = UpdateDescription::addressLine(int(lines.size()), [this](int bound) { return draw(bound); });
        // A negative index means no line could be drawn; the user sees the message, and ended
        // still reports Done because the guarded block finished.
        if (chosen < 0) {
            Dialogs::instance().error(tr_("msg_50"), tr_("msg_49"));
            return;
        }
        address = DecodeText(lines.at(chosen).trimmed());
    });
    // A failed guarded block ends as Failed; a finished one without an address ends as Done,
    // because its message was already shown.
    if (!ran || !address) {
        emit ended(ran ? Outcome::Done : Outcome::Failed);
        return;
    }
    // The answer may take up to the time-out: the window goes on meanwhile.
    m_fetch.reset(QThread::create([this, url = *address] {
        // The result is stored in a member and not handed back, because the thread's only link to
        // this object is the finished signal.
        m_answer = HttpClient(m_settings.http).get(url, {}, [this](qint64, qint64) { return !m_stop.load(); });
    }));
    // A queued connection makes descriptionArrived run on this object's thread, the window's,
    // rather than on the fetch thread that emits finished.
    connect(m_fetch.get(), &QThread::finished, this, &UpdateCheck::descriptionArrived, Qt::QueuedConnection);
    m_fetch->start();
}

void UpdateCheck::descriptionArrived()
{
    // finished is emitted before the thread has fully returned, so waiting here makes sure the
    // write to m_answer is complete before it is read.
    m_fetch->wait();
    const bool ran = guarded("CheckUpdates", [&] {
        // An address that is no HTTPS, an address that does not answer and an answer longer
        // than a description are all no description.
        const HttpResult& answer = m_answer;
        if (!answer.ok()) {
            Dialogs::instance().error(tr_("msg_50"), tr_("msg_49"));
            return;
        }
        const QStringList description = UpdateDescription::lines(QString::fromUtf8(answer.body));
        const QString newVersion = description.value(0).trimmed();
        const auto theirs = UpdateDescription::parseVersion(newVersion);
        const auto ours = UpdateDescription::parseVersion(m_settings.ownVersion);
        // An unparsable version on either side is thrown as an error, so ended reports Failed
        // instead of quietly offering nothing.
        if (!theirs || !ours)
            throw AppError(ErrorClass::ConvertError, QStringLiteral("The update description names no version."));
        // An equal or older version returns quietly, with no dialog, and the check ends as Done.
        if (UpdateDescription::compareVersions(*theirs, *ours) <= 0)
            return;
        const std::optional<UpdateDescription::Description> d = UpdateDescription::read(description);
        if (!d)
            throw AppError(ErrorClass::ConvertError, QStringLiteral("The update description is incomplete."));

        // QTemporaryDir replaces the trailing X's with random characters, so each check gets a
        // fresh folder.
        QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("trovadex-update-XXXXXX")));
        if (!folder.isValid())
            throw AppError(ErrorClass::InOutError, QStringLiteral("No folder for the setup program can be made."));
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        UpdateDialog dialog(m_settings.parent);
        const QChar separator = DisplayFormats::current().decimalSeparator;
        // The size in bytes is shown in MB by dividing by 1048576, so 5242880 bytes shows as 5
        // with the local decimal separator.
        dialog.fill(m_settings.ownVersion, newVersion,
                    DecimalMask::fromConfig().format(double(d->size) / 1048576.0, separator) + QStringLiteral(" MB"),
                    d->type, d->releaseDate, d->note);
        // The lambda captures d and folder by reference; this is sound because both outlive the
        // blocking showDialog or exec call below.
        QObject::connect(dialog.upgradeButton(), &QPushButton::clicked, &dialog, [&] {
            guarded("DoUpgrade", [&] { DoUpgrade(dialog, *d, folder); });
        });
        if (m_settings.showDialog)
            m_settings.showDialog(dialog);
        else
            dialog.exec();
        // The folder and the setup program in it go when `folder` does.
    });
    emit ended(ran ? Outcome::Done : Outcome::Failed);
}

void UpdateCheck::DoUpgrade(UpdateDialog& dialog, const UpdateDescription::Description& d, const QTemporaryDir& folder)
{
    const QString target = QDir(folder.path()).filePath(SetupName);
    // Removes a file left by an earlier click in the same dialog, so every test below sees only
    // this download.
    QFile::remove(target);
    if (d.setupAddresses.isEmpty())
        return setupFailed(" (download header error)");
    // One mirror is drawn at random from the listed setup addresses.
    const QString address = d.setupAddresses.at(draw(int(d.setupAddresses.size())));
    const HttpClient http(m_settings.http);

    dialog.setBusy(true);
    // Idle's destructor clears the busy state on every return and on a thrown error, so the
    // buttons always come back.
    struct Idle {
        UpdateDialog& dialog;
        ~Idle() { dialog.setBusy(false); }
    } idle{dialog};

    const HttpResult header = http.head(address);
    if (!header.ok())
        return setupFailed(" (download header error)");
    const HttpResult body = http.download(address, target, [&](qint64 received, qint64 total) {
        // When the transfer reports no total, the header's length and then the description's size
        // serve instead; 512 of 2048 bytes gives 25 percent, capped at 100.
        if (total <= 0)
            total = header.contentLength.value_or(d.size);
        if (total > 0)
            dialog.setProgress(int(std::min<qint64>(100, received * 100 / total)));
        // The download runs on the window's thread, so events are pumped here to repaint and to
        // let the user close the dialog; returning false cancels.
        QCoreApplication::processEvents();
        return !dialog.closedDuringDownload();
    });
    // A cancelled download removes its partial file and ends without any message.
    if (body.cancelled) {
        QFile::remove(target);
        return;
    }
    if (!body.ok()) {
        QFile::remove(target);
        return setupFailed(" (download failed error)");
    }
    if (!QFileInfo::exists(target))
        return setupFailed(" (missing file error)");
    // The announced size comes from the body, else the header, else the received count, so the
    // test below still requires all three sizes to equal d.size.
    const qint64 announced = body.contentLength.value_or(header.contentLength.value_or(body.received));
    if (body.received != announced || body.received != d.size || QFileInfo(target).size() != d.size)
        return setupFailed(" (filesize error)");
    // toHex yields lowercase hex, so the digest matches only when the description writes it in
    // lowercase.
    if (d.digest.isEmpty() || sha256Hex(target) != d.digest.toLatin1())
        return setupFailed(" (checksum error)");
    if (Dialogs::instance().question(tr_("msg_50"), tr_("upd_startsetup").arg(d.version)) != Dialogs::Answer::Yes)
        return;
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess setup;
    setup.setProgram(QFileInfo(target).absoluteFilePath());
    setup.setArguments({QStringLiteral("/VERYSILENT"), QStringLiteral("/FORCECLOSEAPPLICATIONS")});
    setup.start();
    // The setup program gets 30 seconds to start; after that, the wait for it to finish has no
    // limit and blocks the window until it exits.
    if (!setup.waitForStarted(30000))
        throw AppError(ErrorClass::OSError, QStringLiteral("The setup program could not be started."));
    setup.waitForFinished(-1);
}
