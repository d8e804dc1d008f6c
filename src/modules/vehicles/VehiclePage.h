#pragma once
// The Vehicle page: every vehicle (DBGrid3 on tblVehicle, not limited to the current vehicle)
// with its identity, technical data, registration and inspection, purchase and payment terms,
// units and consumption method, leasing, owners and picture, in the tabs of `vehiclepage`.
//
// The vehicle selected in its grid is the page vehicle, the parent of the vehicle sub-pages;
// it is not the Main page's current vehicle. The sub-pages sit in the tab control
// `vehicleSubPages` (addDetailPage) and declare this page's row as their owner.
//
// Saving hands the purchase odometer to the odometer readings when it is above the saved
// vehicle's own last odometer (or OdometerReadAll is on), and a save that changes the
// consumption method or a fuel type refigures the vehicle's fill-ups in its transaction. After
// a save or delete the Main page's list is read again, and when the current vehicle was
// renamed it follows the new name; when it left the active list the first active vehicle (or
// none) becomes current.
//
// The page of the module "vehicle", registered in app/ModulePages.cpp.
#include "pages/record/RecordPage.h"

#include <functional>

class QLineEdit;

class VehiclePage : public RecordPage {
    Q_OBJECT
public:
    explicit VehiclePage(DataModule& dataModule, QWidget* parent = nullptr);

    // The IDNAME of the selected vehicle as stored ("" for none or a new, unsaved vehicle).
    QString pageVehicle() const;

    // SiteFilter: the site chosen on the Main page, given to new vehicles. Until the site filter
    // installs its source, new vehicles get no site.
    void setSiteFilterSource(std::function<QString()> site) { m_siteFilter = std::move(site); }

    // ModulePage: the opening selects "All" and the current vehicle's row.
    void rowClick() override;

public slots:
    // "E": the currency converter writes into the purchase price.
    void btnexchange3Click();

signals:
    void pageVehicleChanged(const QString& idName);

protected:
    void onNew(int row) override;
    bool checkSave(int row) override;
    void pageExtras() override;
    quint32 rowColour(int row) const override;

private:
    void announcePageVehicle();

    QLineEdit* m_shownName = nullptr;
    std::function<QString()> m_siteFilter;
    QString m_pageVehicle;
    // What the last committed write did, for the steps after it: a rename of a stored vehicle.
};
