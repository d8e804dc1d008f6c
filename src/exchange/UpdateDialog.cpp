/*
 * Builds the update dialog and keeps the small amount of state a download needs. The constructor
 * lays out captioned value labels, a read-only note, a 0–100 progress bar, two buttons and a
 * homepage link, and registers each caption with CaptionRegistry. fill sets the texts before each
 * showing. setBusy and reject share m_busy and m_closed: a close during a download is recorded so
 * that the downloading code can poll closedDuringDownload and stop.
 */
#include "exchange/UpdateDialog.h"

#include "shell/CaptionRegistry.h"
#include "shell/DesktopFile.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#ifndef TROVADEX_HOMEPAGE
// Without a build definition the homepage is empty, and an empty address fails the URL test in the
// constructor, which keeps the link hidden.
#define TROVADEX_HOMEPAGE ""
#endif

namespace {

QLabel* valueLabel(const char* name)
{
    // The "000" text is a placeholder that fill replaces before the dialog is shown.
    auto* label = new QLabel(QStringLiteral("000"));
    label->setObjectName(QLatin1String(name));
    return label;
}

QLabel* captionLabel(const char* name, const char* captionId)
{
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(name));
    // The caption is registered by id rather than set, so the label's text follows the current
    // language.
    CaptionRegistry::instance().addProperty(label, "text", QLatin1String(captionId));
    return label;
}

} // namespace

QString UpdateDialog::builtHomepage()
{
    return QStringLiteral(TROVADEX_HOMEPAGE);
}

UpdateDialog::UpdateDialog(QWidget* parent, QString homepage) : QDialog(parent), m_homepage(std::move(homepage))
{
    setObjectName(QStringLiteral("updatefrm"));
    CaptionRegistry::instance().addProperty(this, "windowTitle", QStringLiteral("upd_title"));
    auto* form = new QFormLayout;
    form->addRow(captionLabel("Label1", "upd_current"), m_current = valueLabel("lbcurrent"));
    form->addRow(captionLabel("Label2", "upd_new"), m_next = valueLabel("lbnew"));
    form->addRow(captionLabel("Label3", "upd_size"), m_size = valueLabel("lbsize"));
    form->addRow(captionLabel("Label5", "upd_type"), m_type = valueLabel("lbtype"));
    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("upgradenote"));
    m_note->setReadOnly(true);
    // The note is read-only and disabled, so the user can neither edit it nor focus it.
    m_note->setEnabled(false);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_upgrade = new QPushButton;
    m_upgrade->setObjectName(QStringLiteral("btndoupgrade"));
    CaptionRegistry::instance().addProperty(m_upgrade, "text", QStringLiteral("upd_install"));
    m_cancel = new QPushButton;
    m_cancel->setObjectName(QStringLiteral("btncancel"));
    CaptionRegistry::instance().addProperty(m_cancel, "text", QStringLiteral("upd_cancel"));
    // Cancel goes through the reject override, so it is handled the same way as the window's close
    // button.
    connect(m_cancel, &QPushButton::clicked, this, &UpdateDialog::reject);
    // A label shown as a link; the caption follows the language, the address is the dialog's.
    m_openSite = new QLabel;
    m_openSite->setObjectName(QStringLiteral("lbopensite"));
    m_openSite->setTextFormat(Qt::RichText);
    m_openSite->setCursor(Qt::PointingHandCursor);
    CaptionRegistry::instance().add(m_openSite, QStringLiteral("upd_opensite"), [label = m_openSite](const QString& text) {
        // Escaping stops characters in a translated caption from being read as markup; the href is
        // only a placeholder, since the click handler opens m_homepage itself.
        label->setText(QStringLiteral("<a href=\"homepage\">%1</a>").arg(text.toHtmlEscaped()));
    });
    connect(m_openSite, &QLabel::linkActivated, this, &UpdateDialog::lbopensiteClick);
    const QUrl address(m_homepage);
    // Only an http or https address with a host shows the link; a bare host name without a scheme
    // parses as a path and stays hidden.
    m_openSite->setVisible(address.isValid()
                           && (address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http"))
                           && !address.host().isEmpty());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_openSite);
    buttons->addStretch(1);
    buttons->addWidget(m_upgrade);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_note, 1);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    // These flags give a fixed-size window with only a title and a close button, so it cannot be
    // resized or minimised.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
}

void UpdateDialog::fill(const QString& current, const QString& next, const QString& size, const QString& type,
                        const QString& releaseDate, const QString& note)
{
    m_current->setText(current);
    m_next->setText(next);
    m_size->setText(size);
    m_type->setText(type);
    m_note->clear();
    // The release date and the note share one text, separated by a blank line after the translated
    // date prefix.
    m_note->setPlainText(tr_("upd_releasedate") + releaseDate + QStringLiteral("\n\n") + note);
    // The bar is reset on each fill, so a second showing does not start from an old percentage.
    m_progress->setValue(0);
}

void UpdateDialog::setBusy(bool busy)
{
    m_busy = busy;
    // Starting a download clears m_closed, so a close recorded during an earlier download cannot
    // cancel this one.
    if (busy)
        m_closed = false;
    m_upgrade->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
}

void UpdateDialog::setProgress(int percent)
{
    m_progress->setValue(percent);
    // Repainting at once is needed because the value is set from inside the download loop, between
    // rounds of event processing.
    m_progress->repaint();
}

void UpdateDialog::lbopensiteClick()
{
    // A failure to open the link is handled by guarded under the slot's name, not passed to the
    // caller.
    guarded("lbopensiteClick", [&] { DesktopFile::openLink(QUrl(m_homepage)); });
}

void UpdateDialog::reject()
{
    // The download in progress sees this and stops; the dialog closes once it has.
    if (m_busy)
        m_closed = true;
    QDialog::reject();
}
