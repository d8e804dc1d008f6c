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
    void writeAfterRow(Connection& connection, int row) override;
    void pageExtras() override;

private:
    QCheckBox* m_onlyActive = nullptr;
    qint64 m_savedId = 0;
};
