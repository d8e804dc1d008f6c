/*
 * Narrows the licence list to active rows while the "Only active licenses" box is checked, by
 * installing or removing an extra row filter. The box is cleared before New and whenever the page
 * asks to lift its own filter.
 */
#include "modules/vehicles/LicencePage.h"

#include "data/StoredFormat.h"
#include "modules/vehicles/VehicleSubPageDecls.h"
#include "shell/ErrorLog.h"

#include <QCheckBox>

LicencePage::LicencePage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, VehicleSubPageDecls::licence(), parent)
{
    m_onlyActive = qobject_cast<QCheckBox*>(tool(QStringLiteral("onlyactivelicense")));
    connect(m_onlyActive, &QCheckBox::toggled, this, &LicencePage::onlyactivelicenseChange);
}

void LicencePage::onlyactivelicenseChange()
{
    guarded("onlyactivelicenseChange", [&] {
        if (m_onlyActive->isChecked())
            setExtraFilter([](const Dataset::RowView& row) {
                return StoredFormat::toBool(row.value(QStringLiteral("ACTIVE")));
            });
        else
            setExtraFilter(nullptr);
    });
    // The cell click runs outside the guarded block, so it follows the toggle even if setting the
    // filter failed.
    cellClick();
}

void LicencePage::beforeNew()
{
    m_onlyActive->setChecked(false);
}

bool LicencePage::liftOwnFilter()
{
    // Returning false tells the caller there was no own filter to lift.
    if (!m_onlyActive->isChecked())
        return false;
    m_onlyActive->setChecked(false);
    return true;
}
