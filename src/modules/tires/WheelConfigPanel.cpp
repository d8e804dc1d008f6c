#include "modules/tires/WheelConfigPanel.h"

#include "data/DataModule.h"
#include "data/StoredFormat.h"
#include "data/TireRecords.h"
#include "modules/tires/WheelDrawing.h"
#include "pages/record/RecordChecks.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const FlagColumns[] = {"ENABLED", "DUAL", "DRIVE", "STEER"};
const char* const FlagNames[] = {"dbtireenabled", "dbtiredual", "dbtiredrive", "dbtiresteer"};
const char* const FlagCaptions[] = {"tires_enabled", "tires_dual", "tires_drive", "tires_steer"};

QString column(int flag, int axle)
{
    return QLatin1String(FlagColumns[flag]) + QString::number(axle);
}

} // namespace

WheelConfigPanel::WheelConfigPanel(DataModule& dataModule, QWidget* parent)
    : QWidget(parent), m_dataModule(dataModule), m_drawing(new WheelDrawing(this)),
      m_save(new QPushButton(tr_("tires_saveconfig"), this))
{
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    grid->addWidget(m_drawing, 0, 0, MountPosition::Axles, 1, Qt::AlignTop);
    for (int k = 1; k <= MountPosition::Axles; ++k) {
        grid->setRowMinimumHeight(k - 1, WheelDrawing::RowHeight);
        grid->addWidget(new QLabel(tr_("tires_axle").arg(k), this), k - 1, 1);
        for (int f = Enabled; f <= Steer; ++f) {
            auto* box = new QCheckBox(tr_(FlagCaptions[f]), this);
            box->setObjectName(QLatin1String(FlagNames[f]) + QString::number(k));
            m_boxes[std::size_t(k - 1)][std::size_t(f)] = box;
            grid->addWidget(box, k - 1, 2 + f);
            connect(box, &QCheckBox::toggled, this, [this, k, f](bool on) { boxToggled(k, Flag(f), on); });
        }
    }
    m_save->setObjectName(QStringLiteral("btnSaveTireConfig"));
    connect(m_save, &QPushButton::clicked, this, &WheelConfigPanel::btnSaveTireConfigClick);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_save, 0, Qt::AlignLeft);
    layout->addStretch();
}

Dataset& WheelConfigPanel::dataset() const
{
    return m_dataModule.dataset(QStringLiteral("tblTireConfig"));
}

void WheelConfigPanel::load(const QString& vehicle)
{
    m_vehicle = vehicle;
    if (vehicle.isEmpty())
        return;
    TireRecords::ensureConfiguration(m_dataModule.connection(), vehicle, Session::instance().currentUser(), Clock::now());
    Dataset& ds = m_dataModule.reopen(QStringLiteral("tblTireConfig"),
                                      QStringLiteral("SELECT * FROM TIRECONFIG WHERE VEHICLEID = ?"), {vehicle});
    ds.first();
    showRow();
}

void WheelConfigPanel::showRow()
{
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    m_loading = true;
    for (int k = 1; k <= MountPosition::Axles; ++k)
        for (int f = Enabled; f <= Steer; ++f)
            m_boxes[std::size_t(k - 1)][std::size_t(f)]->setChecked(row >= 0
                                                                     && StoredFormat::toBool(ds.value(row, column(f, k))));
    m_loading = false;
    btnRefreshTireConfigClick();
}

void WheelConfigPanel::btnRefreshTireConfigClick()
{
    // A dual axle that does not exist loses its dual flag (changed, not saved).
    for (int k = 1; k <= MountPosition::Axles; ++k) {
        const auto& boxes = m_boxes[std::size_t(k - 1)];
        if (!boxes[Enabled]->isChecked())
            boxes[Dual]->setChecked(false);
    }
    m_drawing->setConfiguration(configuration());
}

void WheelConfigPanel::boxToggled(int axle, Flag flag, bool checked)
{
    if (m_loading)
        return;
    Dataset& ds = dataset();
    const int row = ds.currentRow();
    if (row >= 0 && StoredFormat::toBool(ds.value(row, column(flag, axle))) != checked)
        ds.setValue(row, column(flag, axle), StoredFormat::boolValue(checked));
    if (flag == Enabled && !checked)
        m_boxes[std::size_t(axle - 1)][Dual]->setChecked(false);
    m_drawing->setConfiguration(configuration());
}

bool WheelConfigPanel::unsaved() const
{
    return !m_vehicle.isEmpty() && dataset().hasChanges();
}

MountPosition::Configuration WheelConfigPanel::configuration() const
{
    MountPosition::Configuration c{};
    for (std::size_t k = 0; k < c.size(); ++k)
        c[k] = {m_boxes[k][Enabled]->isChecked(), m_boxes[k][Dual]->isChecked(), m_boxes[k][Drive]->isChecked(),
                m_boxes[k][Steer]->isChecked()};
    return c;
}

QStringList WheelConfigPanel::freePositions()
{
    QStringList free;
    guarded("btnCheckTirePosClick", [&] {
        if (m_vehicle.isEmpty())
            return;
        if (unsaved()) {
            Dialogs::instance().warning(tr_("msg_64"), tr_("msg_197"));
            return;
        }
        free = MountPosition::freePositions(configuration(),
                                            TireRecords::occupiedPositions(m_dataModule.connection(), m_vehicle));
    });
    return free;
}

void WheelConfigPanel::btnSaveTireConfigClick()
{
    guarded("btnSaveTireConfigClick", [&] {
        if (m_vehicle.isEmpty() || !RecordChecks::operationAllowed(Rights::Operation::Save))
            return;
        Dataset& ds = dataset();
        Connection& connection = m_dataModule.connection();
        {
            Transaction tx(connection);
            int row = ds.currentRow();
            if (row < 0)
                row = ds.appendRow();
            if (ds.value(row, QStringLiteral("VEHICLEID")).toString() != m_vehicle)
                ds.setValue(row, QStringLiteral("VEHICLEID"), m_vehicle);
            RecordChecks::AuditStamp(ds, row, Session::instance().currentUser(), Clock::now());
            ds.applyUpdates();
            tx.commit();
        }
        m_dataModule.rememberDataVersion();
        ds.refresh();
        Dialogs::instance().information(tr_("msg_64"), tr_("msg_177"));
    });
}
