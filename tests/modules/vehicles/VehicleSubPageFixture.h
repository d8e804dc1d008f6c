#pragma once
// The vehicle tabs on a fresh database copy (LoggedInDatabase): two stored vehicles, CAR1
// the Main page's current vehicle and CAR2 the page vehicle, and helpers that work a tab's real
// widgets by their object names.
#include "modules/vehicles/VehicleSubPage.h"
#include "pages/record/DateEdit.h"
#include "pages/record/Session.h"
#include "support/Builders.h"
#include "support/LoggedInDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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
    void click(const QString& name) { button(name)->click(); }

    // Types into a line edit (or the line edit of a date edit) as a user does.
    void type(const QString& editName, const QString& text)
    {
        QLineEdit* line = page->findChild<QLineEdit*>(editName);
        if (!line) {
            auto* date = page->findChild<DateEdit*>(editName);
            ASSERT_NE(date, nullptr) << editName.toStdString();
            line = date->lineEdit();
        }
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    }

    std::unique_ptr<VehicleSubPage> page;
};
