#pragma once
// The Odometer page: the odometer readings of the vehicle it was opened for (DBGrid14 on
// tblOdo), with Delete, Delete All, Add Manually, Refresh, Export, First, Last and Main.
// Readings are made by the saving pages and by Add Manually only, so the page has no New,
// Save or Cancel.
// Add Manually, Delete and Delete All announce ODOREADING with their commit, so the Main
// page's odometer figures follow.
//
// The page of the module "odometer", registered in app/ModulePages.cpp.
#include "pages/record/RecordPage.h"

class OdometerPage : public RecordPage {
    Q_OBJECT
public:
    explicit OdometerPage(DataModule& dataModule, QWidget* parent = nullptr);

    // ModulePage
    void filterByVehicle(const QString& vehicle) override;
    void rowClick() override;

public slots:
    // Asks for a reading and stores it for the listed vehicle with the source "User input".
    // Needs the create right; a text that is no number is refused and nothing is written.
    void btnAddOdometerClick();
    // Deletes every reading of the listed vehicle (other vehicles keep theirs).
    void btnDeleteAllOdoClick();

protected:
    void onRowClick(int row) override;
    void pageExtras() override;
    quint32 rowColour(int row) const override;

private:
    void setDeleteAllEnabled(bool on) const;

    QString m_listedVehicle;
};
