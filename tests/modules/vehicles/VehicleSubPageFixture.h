#pragma once
// The vehicle tabs on a fresh database copy (LoggedInDatabase): two stored vehicles, CAR1
// the Main page's current vehicle and CAR2 the page vehicle, and helpers that work a tab's real
// widgets by their object names.
#include "modules/vehicles/VehicleSubPage.h"
#include "shell/Session.h"
#include "support/Builders.h"
#include "support/LoggedInDatabase.h"
#include "support/UserInput.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

class VehicleSubPageFixture : public LoggedInDatabase {
protected:
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        Session::instance().setCurrentVehicle(QStringLiteral("CAR1"));
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR2")});
    }

    void TearDown() override
    {
        page.reset();
        LoggedInDatabase::TearDown();
    }

    // The tab, shown and set to the page vehicle.
    template <class Page>
    Page& show(std::unique_ptr<Page> built, const QString& pageVehicle = QStringLiteral("CAR2"))
    {
        Page& p = *built;
        page = std::move(built);
        page->resize(900, 700);
        page->show();
        page->LoadLists();
        page->setPageVehicle(pageVehicle);
        return p;
    }

    QPushButton* button(const QString& name) const
    {
        QPushButton* b = page->findChild<QPushButton*>(name);
        EXPECT_NE(b, nullptr) << name.toStdString();
        return b;
    }
    void click(const QString& name) { UserInput::click(page.get(), name); }
    void type(const QString& editName, const QString& text) { UserInput::type(page.get(), editName, text); }

    std::unique_ptr<VehicleSubPage> page;
};
