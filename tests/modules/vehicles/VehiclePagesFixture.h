#pragma once
// The vehicle page or the odometer page on a fresh database copy with a logged-in user, opened
// the way the ribbon opens it, with helpers that work its widgets by their object names. The
// Main page's CalcOdo is counted instead of run.
#include "pages/record/OdometerHooks.h"
#include "pages/record/RecordGrid.h"
#include "shell/Session.h"
#include "support/Builders.h"
#include "support/LoggedInDatabase.h"
#include "support/UserInput.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

template <class Page>
class VehiclePagesFixture : public LoggedInDatabase {
protected:
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        OdometerHooks::installCalcOdo([this] { ++calcOdoRuns; });
    }

    void TearDown() override
    {
        page.reset();
        OdometerHooks::installCalcOdo(nullptr);
        LoggedInDatabase::TearDown();
    }

    // The page, built once the test's rows are in the database, opened the way the ribbon does.
    Page& openPage()
    {
        page = std::make_unique<Page>(dm);
        page->resize(1200, 900);
        page->show();
        page->filterByVehicle(Session::instance().currentVehicle());
        page->rowClick();
        page->prepare();
        return *page;
    }

    template <class W = QWidget>
    W* widget(const QString& name) const
    {
        W* w = page->template findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    bool enabled(const QString& name) const { return widget<QPushButton>(name)->isEnabled(); }
    void click(const QString& name) { UserInput::click(page.get(), name); }
    void type(const QString& editName, const QString& text) { UserInput::type(page.get(), editName, text); }
    void pick(const QString& comboName, const QString& value) { UserInput::pick(page.get(), comboName, value); }
    void clearPick(const QString& comboName) { UserInput::clearPick(page.get(), comboName); }
    void clickRow(qint64 id) { UserInput::clickRow(page->grid(), id); }

    std::unique_ptr<Page> page;
    int calcOdoRuns = 0;
};
