#pragma once
// The dialog "New version is available": the own and the new version, the download size, the
// upgrade type, the release date and note, the download's progress, "Download and Install"
// and "Cancel", and the link "Visit homepage" to the program's home page. Closing it while a
// download runs stops the download.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    // The link opens `homepage` in the web browser; it is hidden unless that is an http or
    // https address.
    explicit UpdateDialog(QWidget* parent = nullptr, QString homepage = builtHomepage());

    // The home page the build names (TROVADEX_HOMEPAGE); empty when it names none.
    static QString builtHomepage();

    // The labels and the note before each showing.
    void fill(const QString& current, const QString& next, const QString& size, const QString& type,
              const QString& releaseDate, const QString& note);
    // While a download runs both buttons are off.
    void setBusy(bool busy);
    void setProgress(int percent);
    // The user closed the dialog since the last download began.
    bool closedDuringDownload() const { return m_closed; }

    QPushButton* upgradeButton() const { return m_upgrade; }

    void reject() override;

public slots:
    // The link's click: the home page in the desktop's web browser.
    void lbopensiteClick();

private:
    QLabel* m_current = nullptr;
    QLabel* m_next = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_type = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_upgrade = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_openSite = nullptr;
    QString m_homepage;
    bool m_busy = false;
    bool m_closed = false;
};
