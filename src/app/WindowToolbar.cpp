/*
 * Lays out the tool bar as a column: the ribbon, then one row with the vehicle picture, name and
 * reliability index, the active module's name, and at the right end the backup progress bar and
 * the message and due-item icons. Most of these start hidden, and the methods below fill, show or
 * hide them. Captions come from CaptionRegistry so they follow the language. followBackup ties the
 * progress bar to a BackupRun's signals, and backupRunning reads the bar's visibility, not the
 * run.
 */
#include "app/WindowToolbar.h"

#include "app/AppIcons.h"
#include "app/Ribbon.h"
#include "app/RibbonButton.h"
#include "settings/BackupRun.h"
#include "shell/CaptionRegistry.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

WindowToolbar::WindowToolbar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlToolbar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_ribbon = new Ribbon;
    // Caps the ribbon at its own preferred height, so the column does not stretch it when the
    // window grows.
    m_ribbon->setMaximumHeight(m_ribbon->sizeHint().height());
    // Logout waits for a login; the automatic start never enables it.
    m_ribbon->button(QStringLiteral("btnLogout"))->setEnabled(false);
    column->addWidget(m_ribbon);

    CaptionRegistry& captions = CaptionRegistry::instance();
    auto* vehicleLabel = new QLabel;
    captions.addProperty(vehicleLabel, "text", QStringLiteral("app_vehicle"));
    m_vehicle = new QLineEdit;
    m_vehicle->setObjectName(QStringLiteral("vehicle"));
    m_vehicle->setReadOnly(true);
    m_vehicle->setMaximumWidth(220);
    m_activeModule = new QLabel;
    m_activeModule->setObjectName(QStringLiteral("lbactivemodule")); // its caption: ModuleNavigator
    QFont bold = m_activeModule->font();
    bold.setBold(true);
    m_activeModule->setFont(bold);
    // The message and due-item icons show when their modules have something waiting.
    const auto icon = [&captions](const char* name, const char* hintId, const char* themeIcon) {
        auto* b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        captions.addProperty(b, "toolTip", QLatin1String(hintId));
        b->setIcon(AppIcons::themed(QLatin1String(themeIcon), b->toolTip()));
        b->setAutoRaise(true);
        // Both icons start hidden; whoever holds messageIcon or alarmIcon shows them.
        b->hide();
        return b;
    };
    m_mesimg = icon("mesimg", "app_messagearrived", "mail-unread");
    m_alarm = icon("alarm", "app_dueitem", "appointment-soon;appointment-reminder");
    m_backupProgress = new QProgressBar;
    m_backupProgress->setObjectName(QStringLiteral("DBprogress"));
    m_backupProgress->setMaximumWidth(200);
    m_backupProgress->hide();
    m_vehiclePicture = new QLabel;
    m_vehiclePicture->setObjectName(QStringLiteral("tbpicturepanel"));
    m_vehiclePicture->setFixedSize(64, 40);
    m_vehiclePicture->setAlignment(Qt::AlignCenter);
    m_vehiclePicture->hide();
    // The reliability index of the vehicle, shown once it is calculated.
    m_reliabilityCaption = new QLabel;
    m_reliabilityCaption->setObjectName(QStringLiteral("lblri"));
    captions.addProperty(m_reliabilityCaption, "text", QStringLiteral("app_lblri"));
    m_reliabilityCaption->hide();
    m_reliability = new QLabel;
    m_reliability->setObjectName(QStringLiteral("sumfact"));
    m_reliability->setFont(bold);
    m_reliability->hide();

    auto* info = new QHBoxLayout;
    info->setContentsMargins(6, 0, 6, 2);
    info->addWidget(m_vehiclePicture);
    info->addWidget(vehicleLabel);
    info->addWidget(m_vehicle);
    info->addSpacing(8);
    info->addWidget(m_reliabilityCaption);
    info->addWidget(m_reliability);
    info->addSpacing(12);
    info->addWidget(m_activeModule);
    info->addStretch(1);
    info->addWidget(m_backupProgress);
    info->addWidget(m_mesimg);
    info->addWidget(m_alarm);
    column->addLayout(info);
}

QString WindowToolbar::vehicle() const
{
    return m_vehicle->text();
}

void WindowToolbar::showVehicle(const QString& idName)
{
    m_vehicle->setText(idName);
}

bool WindowToolbar::showsVehiclePicture() const
{
    // This uses isHidden rather than isVisible, so the answer holds even while the tool bar itself
    // is not on screen.
    return !m_vehiclePicture->isHidden();
}

void WindowToolbar::setVehiclePictureShown(bool shown)
{
    m_vehiclePicture->setVisible(shown);
}

void WindowToolbar::setVehiclePicture(const QPixmap& picture)
{
    // A null picture clears the label. Any other picture is scaled to fit the fixed 64x40 box and
    // keeps its aspect ratio, so a 640x480 picture becomes 53x40.
    m_vehiclePicture->setPixmap(picture.isNull() ? QPixmap()
                                                 : picture.scaled(m_vehiclePicture->size(), Qt::KeepAspectRatio,
                                                                  Qt::SmoothTransformation));
}

void WindowToolbar::showReliability(const QString& text, quint32 colourBgr, bool visible)
{
    m_reliabilityCaption->setVisible(visible);
    m_reliability->setVisible(visible);
    m_reliability->setText(text);
    // The lowest byte is red, the next green and the third blue, and the top byte is dropped. For
    // example, 0x0000FF gives (255,0,0) and 0xFF0000 gives (0,0,255).
    const QColor colour(int(colourBgr & 0xFF), int((colourBgr >> 8) & 0xFF), int((colourBgr >> 16) & 0xFF));
    QPalette palette = m_reliability->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_reliability->setPalette(palette);
}

void WindowToolbar::clearReliability()
{
    // Only the text is cleared. The visibility and colour stay until showReliability sets them
    // again.
    m_reliability->clear();
}

void WindowToolbar::followBackup(BackupRun& backup)
{
    connect(&backup, &BackupRun::runningChanged, this, [this](bool running) {
        if (running) {
            // Each new run restarts the bar at 0 of 100, so the previous run's value does not
            // show.
            m_backupProgress->setRange(0, 100);
            m_backupProgress->setValue(0);
        }
        m_backupProgress->setVisible(running);
    });
    connect(&backup, &BackupRun::progressed, this,
            [this](qint64, qint64, int remainingPercent) { m_backupProgress->setValue(100 - remainingPercent); });
}

bool WindowToolbar::backupRunning() const
{
    // This follows the bar's visibility, which the runningChanged handler sets. After
    // hideBackupProgress it reports false even if a run goes on.
    return !m_backupProgress->isHidden();
}

void WindowToolbar::hideBackupProgress()
{
    m_backupProgress->hide();
}
