/*
 * Builds the support dialog and runs it modally. The constructor lays out a wrapped thank-you
 * label over a row with the hide box and a default OK button, and binds every visible text to a
 * catalogue id in CaptionRegistry. ask fills the box from HideSupportPage and writes each toggle
 * back to the configuration while the dialog is still open, so the last state is kept however the
 * dialog closes.
 */
#include "app/SupportDialog.h"
#include "data/Config.h"
#include "shell/CaptionRegistry.h"
#include "shell/ErrorLog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SupportDialog::SupportDialog(bool hidden, QWidget* parent) : QDialog(parent), m_hide(new QCheckBox)
{
    setObjectName(QStringLiteral("Tsupportfrm"));
    CaptionRegistry& captions = CaptionRegistry::instance();
    captions.addProperty(this, "windowTitle", QStringLiteral("support_caption"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* column = new QVBoxLayout(this);
    auto* thanks = new QLabel;
    captions.addProperty(thanks, "text", QStringLiteral("support_text"));
    thanks->setObjectName(QStringLiteral("lblsupport"));
    thanks->setWordWrap(true);
    column->addWidget(thanks);

    m_hide->setObjectName(QStringLiteral("hidesupportpage"));
    captions.addProperty(m_hide, "text", QStringLiteral("support_hide"));
    // This is set before the toggled connection below, so the starting state emits no
    // hideSupportPageChanged.
    m_hide->setChecked(hidden);
    connect(m_hide, &QCheckBox::toggled, this, &SupportDialog::hideSupportPageChanged);

    auto* ok = new QPushButton;
    captions.addProperty(ok, "text", QStringLiteral("support_ok"));
    ok->setObjectName(QStringLiteral("btnSupportOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(m_hide);
    row->addStretch(1);
    row->addWidget(ok);
    column->addLayout(row);
    setMinimumWidth(420);
}

void SupportDialog::ask(QWidget* parent)
{
    SupportDialog dialog(Config::instance().read(ConfigKeys::HideSupportPage), parent);
    connect(&dialog, &SupportDialog::hideSupportPageChanged, &dialog, [](bool hide) {
        guarded("hidesupportpageChange", [&] { Config::instance().write(ConfigKeys::HideSupportPage, hide); });
    });
    dialog.exec();
}
