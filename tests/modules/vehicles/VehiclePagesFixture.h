#pragma once
// The vehicle page or the odometer page on a fresh database copy with a logged-in user, opened
// the way the ribbon opens it. The commits that wrote odometer readings (what the Main page's
// figures follow) are counted.
#include "support/PageTest.h"

#include <QSet>

template <class Page>
class VehiclePagesFixture : public PageTest<Page> {
protected:
    void SetUp() override
    {
        PageTest<Page>::SetUp();
        this->pageSize = QSize(1200, 900);
        QObject::connect(&this->dm, &DataModule::committed, &this->dm, [this](const CommitNotice& notice) {
            if (notice.wrote(QStringLiteral("ODOREADING")))
                ++odometerCommits;
        });
    }

    int odometerCommits = 0;
};
