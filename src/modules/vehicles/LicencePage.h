#pragma once
// The vehicle page's "License" tab: the page vehicle's licences and permits, with the check
// box "Only active licenses" (onlyactivelicense) that narrows the list to active ones.
#include "pages/record/RecordPage.h"

class QCheckBox;

class LicencePage : public RecordPage {
    Q_OBJECT
public:
    explicit LicencePage(DataModule& dataModule, QWidget* parent = nullptr);

public slots:
    void onlyactivelicenseChange();

protected:
    void beforeNew() override;
    // A saved licence that "Only active licenses" hides: the box is cleared, the row shows.
    bool liftOwnFilter() override;

private:
    QCheckBox* m_onlyActive = nullptr;
};
