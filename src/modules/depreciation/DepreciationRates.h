#pragma once
// The rates of the depreciation models (DEPRECIATION through tblDepreciation), edited in the
// grid one model at a time on the Depreciation page's Manage Models tab. The page's own New
// makes models, so the record page's New and Delete are left out.
#include "pages/record/RecordPage.h"

class DepreciationRates : public RecordPage {
public:
    DepreciationRates(DataModule& dataModule, QWidget* parent);

    // Only the rates of this model are shown.
    void showModel(const QString& model);
    // The unsaved-data question; false when the user keeps the edits.
    bool mayDropEdits();

protected:
    void onRowClick(int row) override;
};
