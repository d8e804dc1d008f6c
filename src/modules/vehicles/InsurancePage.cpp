/*
 * Adds, in one click, an insurance row for the page vehicle built from the company insurance
 * settings. It goes through the record page's outside-write path with the create right. The
 * constructor wires btnNewInsurance1 to that handler, and after a successful write the page runs
 * its cell click again.
 */
#include "modules/vehicles/InsurancePage.h"

#include "data/Config.h"
#include "data/StoredFormat.h"
#include "modules/vehicles/VehicleSubPageDecls.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"

#include <QPushButton>

InsurancePage::InsurancePage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, VehicleSubPageDecls::insurance(), parent)
{
    connect(button(QStringLiteral("btnNewInsurance1")), &QPushButton::clicked, this, &InsurancePage::btnNewInsurance1Click);
}

void InsurancePage::btnNewInsurance1Click()
{
    guarded("btnNewInsurance1Click", [&] {
        const Config& config = Config::instance();
        const QString company = config.read(ConfigKeys::CompanyInsuranceCompany);
        const QString policy = config.read(ConfigKeys::CompanyInsurancePolicy);
        // Without both a company and a policy setting nothing is added, and no message is shown.
        // The agent, address, city and limit settings are not checked.
        if (company.isEmpty() || policy.isEmpty())
            return;
        OutsideWrite add;
        add.button = QStringLiteral("btnNewInsurance1");
        add.right = Rights::Operation::Create; // a row is created, as by New
        add.write = [&](Connection&) {
            Dataset& ds = dataset();
            const int row = ds.appendRow();
            ds.setValue(row, QStringLiteral("INSURER"), config.read(ConfigKeys::CompanyInsuranceAgent));
            ds.setValue(row, QStringLiteral("COMPANY"), company);
            // The policy is wrapped in asterisks: for example, policy P-100 is stored as *P-100*.
            ds.setValue(row, QStringLiteral("REFERENCE"), QLatin1Char('*') + policy + QLatin1Char('*'));
            // Today's date is stored as text in the stored date format.
            ds.setValue(row, QStringLiteral("INSDATE"), StoredFormat::dateText(Clock::today()));
            ds.setValue(row, QStringLiteral("NOTE"), QStringLiteral("automatically added from vehicle insurance"));
            ds.setValue(row, QStringLiteral("ACTIVE"), 1);
            ds.setValue(row, QStringLiteral("ADDRESS"),
                        config.read(ConfigKeys::CompanyInsuranceAddress) + QStringLiteral(" - ")
                            + config.read(ConfigKeys::CompanyInsuranceCity));
            ds.setValue(row, QStringLiteral("COVERAGE"), config.read(ConfigKeys::CompanyInsuranceLimit));
        };
        if (writeOutsideSave(add))
            cellClick();
    });
}
