#include "modules/vehicles/InsurancePage.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/StoredFormat.h"
#include "modules/vehicles/VehicleSubPageDecls.h"
#include "shell/ErrorLog.h"
#include "pages/record/RecordChecks.h"
#include "shell/Session.h"

#include <QDateTime>
#include <QPushButton>

InsurancePage::InsurancePage(DataModule& dataModule, QWidget* parent)
    : VehicleSubPage(dataModule, VehicleSubPageDecls::insurance(), parent)
{
    auto* company = addTool<QPushButton>(QStringLiteral("btnNewInsurance1"), QStringLiteral("insurance_fromcompany"));
    connect(company, &QPushButton::clicked, this, &InsurancePage::btnNewInsurance1Click);
}

void InsurancePage::btnNewInsurance1Click()
{
    guarded("btnNewInsurance1Click", [&] {
        const Config& config = Config::instance();
        const QString company = config.read(ConfigKeys::CompanyInsuranceCompany);
        const QString policy = config.read(ConfigKeys::CompanyInsurancePolicy);
        if (company.isEmpty() || policy.isEmpty())
            return;
        // A row is created, so the create right counts as it does for New.
        if (!RecordChecks::operationAllowed(Rights::Operation::Create))
            return;
        if (!pageVehicleStored())
            return;
        Dataset& ds = dataset();
        // The edit in progress is not written along with the company's policy.
        if (ds.hasChanges()) {
            if (!unsavedDataGuard(false))
                return;
            cancelRecord();
        }
        RecordChecks::writeOrDrop(dataModule().connection(), ds, [&] {
            const int row = ds.appendRow();
            ds.setValue(row, QStringLiteral("VEHICLEID"), pageVehicle());
            ds.setValue(row, QStringLiteral("INSURER"), config.read(ConfigKeys::CompanyInsuranceAgent));
            ds.setValue(row, QStringLiteral("COMPANY"), company);
            ds.setValue(row, QStringLiteral("REFERENCE"), QLatin1Char('*') + policy + QLatin1Char('*'));
            ds.setValue(row, QStringLiteral("INSDATE"), StoredFormat::dateText(QDate::currentDate()));
            ds.setValue(row, QStringLiteral("NOTE"), QStringLiteral("automatically added from vehicle insurance"));
            ds.setValue(row, QStringLiteral("ACTIVE"), 1);
            ds.setValue(row, QStringLiteral("ADDRESS"),
                        config.read(ConfigKeys::CompanyInsuranceAddress) + QStringLiteral(" - ")
                            + config.read(ConfigKeys::CompanyInsuranceCity));
            ds.setValue(row, QStringLiteral("COVERAGE"), config.read(ConfigKeys::CompanyInsuranceLimit));
            RecordChecks::AuditStamp(ds, row, Session::instance().currentUser(), QDateTime::currentDateTime());
        });
        dataModule().rememberDataVersion();
        cellClick();
    });
}
