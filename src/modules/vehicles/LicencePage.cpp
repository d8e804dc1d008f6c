#include "modules/vehicles/LicencePage.h"

#include "data/StoredFormat.h"
#include "modules/vehicles/VehicleSubPageDecls.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QCheckBox>

#include <utility>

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
    cellClick();
}

void LicencePage::beforeNew()
{
    m_onlyActive->setChecked(false);
}

void LicencePage::writeAfterRow(Connection& connection, int row)
{
    RecordPage::writeAfterRow(connection, row);
    m_savedId = dataset().id(row);
}

void LicencePage::pageExtras()
{
    RecordPage::pageExtras();
    const qint64 saved = std::exchange(m_savedId, 0);
    // A saved licence that "Only active licenses" hides: the filter goes, the row shows.
    if (saved > 0 && m_onlyActive->isChecked() && dataset().findId(saved) < 0) {
        m_onlyActive->setChecked(false);
        Dialogs::instance().information(tr_("msg_122"), tr_("msg_228"));
        dataset().locateId(saved);
    }
}
