#pragma once
// The vehicle tabs on a fresh database copy: two stored vehicles, CAR1 the Main page's current
// vehicle and CAR2 the page vehicle, with a logged-in user who may do everything, and helpers
// that work a tab's real widgets by their object names.
#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "modules/vehicles/VehicleSubPage.h"
#include "pages/record/DateEdit.h"
#include "pages/record/Session.h"
#include "support/Builders.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class VehicleSubPageFixture : public ::testing::Test {
protected:
    using Kind = Dialogs::Kind;
    using Answer = Dialogs::Answer;

    void SetUp() override
    {
        m_savedFormats = DisplayFormats::current();
        DisplayFormats formats = m_savedFormats;
        formats.decimalSeparator = QLatin1Char('.');
        formats.shortDateFormat = QStringLiteral("yyyy-MM-dd");
        DisplayFormats::setCurrent(formats);
        dm.open(db.path());
        dm.openDatasets();
        Session& s = Session::instance();
        s.reset();
        s.setRights(QString(), QString(), false);
        s.setCurrentUser(QStringLiteral("admin"));
        s.setCurrentVehicle(QStringLiteral("CAR1"));
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR2")});
    }

    void TearDown() override
    {
        page.reset();
        Session::instance().reset();
        for (const ConfigKeyInfo* key : m_configChanged)
            Config::instance().remove(*key);
        DisplayFormats::setCurrent(m_savedFormats);
        dm.close();
    }

    Connection& conn() { return dm.connection(); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return conn().scalar(sql, params); }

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

    // A configuration value for this test only.
    template <class Key, class Value>
    void setConfig(Key key, const Value& value)
    {
        Config::instance().write(key, value);
        m_configChanged.push_back(&key.info());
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

    TempDatabase db;
    DataModule dm;
    ScriptedDialogs dialogs;
    std::unique_ptr<VehicleSubPage> page;

private:
    DisplayFormats m_savedFormats;
    std::vector<const ConfigKeyInfo*> m_configChanged;
};
