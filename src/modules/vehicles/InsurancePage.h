#pragma once
// The vehicle page's "Insurance" tab: the page vehicle's insurance policies, and "New record
// from company insurance" (btnNewInsurance1), which stores at once a policy made of the
// company's insurance settings.
#include "pages/record/RecordPage.h"

class InsurancePage : public RecordPage {
    Q_OBJECT
public:
    explicit InsurancePage(DataModule& dataModule, QWidget* parent = nullptr);

public slots:
    void btnNewInsurance1Click();
};
