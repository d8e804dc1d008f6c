#pragma once
// The main window's tool bar (pnlToolbar): the ribbon, and under it the current vehicle with its
// picture and reliability index, the active module's name, the backup's progress and the icons
// of waiting messages and due items.
#include <QWidget>

class BackupRun;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
class Ribbon;

class WindowToolbar : public QWidget {
    Q_OBJECT
public:
    explicit WindowToolbar(QWidget* parent = nullptr);

    Ribbon& ribbon() const { return *m_ribbon; }
    QLabel& activeModule() const { return *m_activeModule; }
    QToolButton* messageIcon() const { return m_mesimg; }
    QToolButton* alarmIcon() const { return m_alarm; }

    // The current vehicle's name; its picture while pictures show (a null picture clears it).
    QString vehicle() const;
    void showVehicle(const QString& idName);
    bool showsVehiclePicture() const;
    void setVehiclePictureShown(bool shown);
    void setVehiclePicture(const QPixmap& picture);

    // The reliability index beside the vehicle: its text, its colour ($BBGGRR) and whether it
    // and its caption show.
    void showReliability(const QString& text, quint32 colourBgr, bool visible);
    void clearReliability();

    // The backup's progress shows while a backup runs.
    void followBackup(BackupRun& backup);
    bool backupRunning() const;
    void hideBackupProgress();

private:
    Ribbon* m_ribbon = nullptr;
    QLineEdit* m_vehicle = nullptr;
    QLabel* m_vehiclePicture = nullptr;
    QLabel* m_activeModule = nullptr;
    QLabel* m_reliabilityCaption = nullptr;
    QLabel* m_reliability = nullptr;
    QToolButton* m_mesimg = nullptr;
    QToolButton* m_alarm = nullptr;
    QProgressBar* m_backupProgress = nullptr;
};
