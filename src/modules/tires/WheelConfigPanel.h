#pragma once
// The wheel configuration of the current vehicle: its one TIRECONFIG row (tblTireConfig, read
// for the vehicle alone) shown as the drawing and edited with four boxes per axle, saved with
// "Save wheel configuration", and the positions free for mounting worked out from the boxes.
// The row is created the first time the vehicle's configuration is loaded.
#include "rules/MountPosition.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class DataModule;
class Dataset;
class QCheckBox;
class QPushButton;
class WheelDrawing;

class WheelConfigPanel : public QWidget {
    Q_OBJECT
public:
    explicit WheelConfigPanel(DataModule& dataModule, QWidget* parent = nullptr);

    // Loads (or creates) the vehicle's row and redraws; unsaved changes of before are dropped.
    void load(const QString& vehicle);
    const QString& vehicle() const { return m_vehicle; }
    // The boxes changed and not saved.
    bool unsaved() const;
    MountPosition::Configuration configuration() const;
    // The positions free for mounting, in text order; with unsaved boxes msg_197 and none.
    QStringList freePositions();
    WheelDrawing* drawing() const { return m_drawing; }

public slots:
    void btnSaveTireConfigClick();
    // The drawing rules over every box, as after loading the row.
    void btnRefreshTireConfigClick();

private:
    enum Flag { Enabled, Dual, Drive, Steer };
    Dataset& dataset() const;
    void boxToggled(int axle, Flag flag, bool checked);
    void showRow();

    DataModule& m_dataModule;
    QString m_vehicle;
    WheelDrawing* m_drawing;
    std::array<std::array<QCheckBox*, 4>, MountPosition::Axles> m_boxes{};
    QPushButton* m_save;
    bool m_loading = false;
};
