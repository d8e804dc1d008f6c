/*
 * Builds the status bar's panels and sets their texts. The version label is filled two ways:
 * setDatabaseVersion stores the number and formats it at once, and the CaptionRegistry callback
 * formats it again from the stored m_version when the language changes.
 */
#include "app/WindowStatusBar.h"

#include "app/StatusDot.h"
#include "shell/CaptionRegistry.h"
#include "strings/Catalogue.h"

#include <QDir>
#include <QLabel>

WindowStatusBar::WindowStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    m_dot = new StatusDot;
    const auto panel = [](const char* name, int minimumWidth) {
        auto* label = new QLabel;
        label->setObjectName(QLatin1String(name));
        label->setMinimumWidth(minimumWidth);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    m_user = panel("StatusPanel0", 250);
    m_info = panel("StatusPanel1", 100);
    m_path = panel("StatusPanel2", 200);
    // The Ignored horizontal policy lets a long path be cut instead of widening the window, and
    // stretch factor 1 below gives this panel the spare width.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_dbVersion = new QLabel;
    m_dbVersion->setObjectName(QStringLiteral("dbverstatus"));
    CaptionRegistry::instance().add(m_dbVersion, QStringLiteral("app_dbversion"), [this](const QString& t) {
        // This reads m_version, so the language callback shows the last stored version. While that
        // number is 0 or less, the label stays empty.
        m_dbVersion->setText(m_version > 0 ? t.arg(m_version) : QString());
    });
    addWidget(m_dot);
    addWidget(m_user);
    addWidget(m_info);
    addWidget(m_path, 1);
    addPermanentWidget(m_dbVersion);
}

QString WindowStatusBar::user() const
{
    return m_user->text();
}

void WindowStatusBar::setUser(const QString& user)
{
    m_user->setText(user);
}

void WindowStatusBar::clearUser()
{
    m_user->clear();
    m_info->clear();
}

void WindowStatusBar::setDatabasePath(const QString& path)
{
    m_path->setText(QDir::toNativeSeparators(path));
}

void WindowStatusBar::clearDatabasePath()
{
    m_path->clear();
}

void WindowStatusBar::setDatabaseVersion(int version)
{
    m_version = version;
    m_dbVersion->setText(version > 0 ? tr_("app_dbversion").arg(version) : QString());
}
