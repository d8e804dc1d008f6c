#pragma once
// The wheel configuration of the current vehicle: a record page on its one TIRECONFIG row
// (tblTireConfig, bound to the vehicle), shown as the drawing and edited with four boxes per
// axle. "Save wheel configuration" is the record page's Save, with its right, its audit stamp
// and its conflict test against another installation's change of the row. The positions free
// for mounting are worked out from the boxes. Opening the page writes nothing: a vehicle
// without a row shows the columns' defaults (what its row will start with), and the first box
// the user changes starts the new row (with the create right), which Save then writes.
#include "pages/record/RecordPage.h"
#include "rules/MountPosition.h"

#include <QStringList>

class QCheckBox;
class WheelDrawing;

class WheelConfigPanel : public RecordPage {
    Q_OBJECT
public:
    explicit WheelConfigPanel(DataModule& dataModule, QWidget* parent = nullptr);

    // The vehicle's row (created when it has none) read again and drawn; unsaved changes of
    // before are dropped.
    void filterByVehicle(const QString& vehicle) override;
    MountPosition::Configuration configuration() const;
    // The positions free for mounting, in text order; with unsaved boxes msg_197 and none.
    QStringList freePositions();
    WheelDrawing* drawing() const { return m_drawing; }

public slots:
    // The drawing rules over every box, as after loading the row: a dual axle that does not
    // exist loses its dual flag (changed, not saved).
    void btnRefreshTireConfigClick();

private:
    enum Flag { Enabled, Dual, Drive, Steer };
    QCheckBox* box(Flag flag, int axle) const;
    // The boxes of a vehicle without a row: the columns' defaults, not an edit.
    void showDefaults();
    // A box is about to change on a vehicle without a row: its new row first.
    void startRow();

    WheelDrawing* m_drawing;
    QString m_vehicle;
};
