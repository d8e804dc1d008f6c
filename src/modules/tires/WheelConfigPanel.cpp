/*
 * Builds a record page over the current vehicle's single TIRECONFIG row, with one check box per
 * axle and flag laid out beside a WheelDrawing, and keeps the drawing in step with the boxes. A
 * vehicle without a row shows the columns' defaults. The press on a box starts the new row before
 * the toggle lands, and a click that still finds no row puts the defaults back. freePositions
 * combines the boxes' configuration with the positions TireRecords reports as held.
 * filterByVehicle stores the vehicle that startRow, freePositions and the click handler test.
 */
#include "modules/tires/WheelConfigPanel.h"

#include "data/ColumnDefaults.h"
#include "data/DataModule.h"
#include "data/StoredFormat.h"
#include "modules/tires/WheelDrawing.h"
#include "modules/tires/store/TireRecords.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// The three arrays run in Flag order (Enabled, Dual, Drive, Steer), so index f names the same flag
// in each; column appends the axle, so flag 1 on axle 3 is "DUAL3".
const char* const FlagColumns[] = {"ENABLED", "DUAL", "DRIVE", "STEER"};
const char* const FlagNames[] = {"dbtireenabled", "dbtiredual", "dbtiredrive", "dbtiresteer"};
const char* const FlagCaptions[] = {"tires_enabled", "tires_dual", "tires_drive", "tires_steer"};

QString column(int flag, int axle)
{
    return QLatin1String(FlagColumns[flag]) + QString::number(axle);
}

// Column 0 holds the drawing, column 1 the axle's caption, the boxes follow.
constexpr int FirstBoxColumn = 2;

RecordPageDecl wheelDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblTireConfig");
    d.table = QStringLiteral("TIRECONFIG");
    d.buttons.save = QStringLiteral("btnSaveTireConfig");
    d.buttons.saveCaptionId = QStringLiteral("tires_saveconfig");
    d.grid = QStringLiteral("DBGridTireConfig");
    d.arrangement = Arrangement::FormOnly;
    // Axle k goes to grid row k-1 and flag f to cell column 2+f, so Steer on axle 2 sits at row 1,
    // column 5; editor names follow the same pattern.
    for (int k = 1; k <= MountPosition::Axles; ++k)
        for (int f = 0; f < 4; ++f)
            d.fields << Field::check(column(f, k), QLatin1String(FlagNames[f]) + QString::number(k),
                                     QLatin1String(FlagCaptions[f]))
                            .atCell(k - 1, FirstBoxColumn + f);
    d.owner = OwnerDecl::currentVehicle();
    d.save.savedCaptionId = QStringLiteral("msg_64");
    d.save.savedTextId = QStringLiteral("msg_177");
    return d;
}

} // namespace

WheelConfigPanel::WheelConfigPanel(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, wheelDecl(), parent), m_drawing(new WheelDrawing(this))
{
    addPanelCell(0, 0, 0, m_drawing, MountPosition::Axles);
    for (int k = 1; k <= MountPosition::Axles; ++k) {
        // Each label gets the drawing's row height so that it lines up with that axle's row in the
        // drawing.
        auto* axle = new QLabel(tr_("tires_axle").arg(k), this);
        axle->setMinimumHeight(WheelDrawing::RowHeight);
        addPanelCell(0, k - 1, 1, axle);
        for (int f = Enabled; f <= Steer; ++f) {
            // toggled also fires for setChecked calls that are not blocked, such as the Dual
            // clearing, so those redraw too.
            connect(box(Flag(f), k), &QCheckBox::toggled, this,
                    [this] { m_drawing->setConfiguration(configuration()); });
            // Before the box toggles (a click or the space key presses it first).
            connect(box(Flag(f), k), &QCheckBox::pressed, this, [this] { startRow(); });
            // Without a row (the new one refused) the boxes show the defaults again.
            connect(box(Flag(f), k), &QCheckBox::clicked, this, [this] {
                // clicked comes after pressed and toggled. If startRow made no row, the toggle
                // just shown is not a default, so the defaults are restored and redrawn by hand,
                // because showDefaults blocks toggled.
                if (!m_vehicle.isEmpty() && dataset().rowCount() == 0) {
                    showDefaults();
                    m_drawing->setConfiguration(configuration());
                }
            });
        }
        // An axle the user takes away takes its dual wheels along (the row's DUAL too).
        connect(box(Enabled, k), &QCheckBox::clicked, this, [this, k](bool checked) {
            // Only unchecking clears Dual; checking Enabled again leaves Dual unchecked.
            if (!checked)
                box(Dual, k)->setChecked(false);
        });
    }
}

QCheckBox* WheelConfigPanel::box(Flag flag, int axle) const
{
    return editor<QCheckBox>(column(flag, axle));
}

void WheelConfigPanel::filterByVehicle(const QString& vehicle)
{
    // Set first, because the later steps and every box handler decide by it.
    m_vehicle = vehicle;
    RecordPage::filterByVehicle(vehicle);
    // Read again even for the same vehicle: unsaved boxes of before go.
    cancelRecord();
    dataset().first();
    // An empty vehicle keeps whatever cancelRecord left in the boxes.
    if (dataset().rowCount() == 0 && !vehicle.isEmpty())
        showDefaults();
    // Applies the dual rule to the loaded values and redraws once.
    btnRefreshTireConfigClick();
}

void WheelConfigPanel::showDefaults()
{
    const auto defaults = ColumnDefaults::of(dataModule().connection(), QStringLiteral("TIRECONFIG"));
    for (int k = 1; k <= MountPosition::Axles; ++k)
        for (int f = Enabled; f <= Steer; ++f) {
            QVariant value;
            // Names are compared without regard to case, and the last matching default wins.
            for (const auto& [name, given] : defaults)
                if (name.compare(column(f, k), Qt::CaseInsensitive) == 0)
                    value = given;
            QCheckBox* b = box(Flag(f), k);
            // Blocked so that setting a default fires no toggled per box and does not count as the
            // user's change.
            const QSignalBlocker quiet(b);
            b->setChecked(StoredFormat::toBool(value));
        }
}

void WheelConfigPanel::startRow()
{
    guarded("btnSaveTireConfigClick", [&] {
        // Returns when there is no vehicle, a row already exists or a new one is begun, so
        // repeated presses start at most one row.
        if (m_vehicle.isEmpty() || dataset().rowCount() > 0 || newRecordInProgress())
            return;
        // The new row starts with the same defaults the boxes show.
        newWith({});
    });
}

void WheelConfigPanel::btnRefreshTireConfigClick()
{
    for (int k = 1; k <= MountPosition::Axles; ++k)
        if (!box(Enabled, k)->isChecked() && box(Dual, k)->isChecked())
            box(Dual, k)->setChecked(false);
    m_drawing->setConfiguration(configuration());
}

MountPosition::Configuration WheelConfigPanel::configuration() const
{
    MountPosition::Configuration c{};
    for (int k = 1; k <= MountPosition::Axles; ++k)
        c[std::size_t(k - 1)] = {box(Enabled, k)->isChecked(), box(Dual, k)->isChecked(), box(Drive, k)->isChecked(),
                                 box(Steer, k)->isChecked()};
    return c;
}

QStringList WheelConfigPanel::freePositions()
{
    QStringList free;
    guarded("btnCheckTirePosClick", [&] {
        if (m_vehicle.isEmpty())
            return;
        // The held positions come from the database while the configuration comes from the boxes,
        // so unsaved boxes would mix two states; the user is warned and the list stays empty.
        if (hasUnsavedEdits()) {
            Dialogs::instance().warning(tr_("msg_64"), tr_("msg_197"));
            return;
        }
        free = MountPosition::freePositions(configuration(),
                                            TireRecords::occupiedPositions(dataModule().connection(), m_vehicle));
    });
    return free;
}
