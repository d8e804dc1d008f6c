#pragma once
// The vehicle page or the odometer page on a fresh database copy, with a logged-in user whose
// rights a test may change, scripted dialogs, and helpers that work the real widgets by their
// object names.
#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "pages/record/OdometerHooks.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/Session.h"
#include "support/Builders.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDatabase.h"
#include "support/UserInput.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

template <class Page>
class VehiclePagesFixture : public ::testing::Test {
protected:
    using Kind = Dialogs::Kind;
    using Answer = Dialogs::Answer;

    void SetUp() override
    {
        m_savedFormats = DisplayFormats::current();
        setDecimalSeparator(QLatin1Char('.'));
        dm.open(db.path());
        dm.openDatasets();
        Session& s = Session::instance();
        s.reset();
        s.setRights(QString(), QString(), false);
        s.setCurrentUser(QStringLiteral("admin"));
        OdometerHooks::installCalcOdo([this] { ++calcOdoRuns; });
    }

    void TearDown() override
    {
        page.reset();
        OdometerHooks::installCalcOdo(nullptr);
        Session::instance().reset();
        for (const ConfigKeyInfo* key : m_configChanged)
            Config::instance().remove(*key);
        DisplayFormats::setCurrent(m_savedFormats);
        dm.close();
    }

    void setDecimalSeparator(QChar separator)
    {
        DisplayFormats formats = DisplayFormats::current();
        formats.decimalSeparator = separator;
        formats.shortDateFormat = QStringLiteral("yyyy-MM-dd");
        DisplayFormats::setCurrent(formats);
    }

    template <class Key, class Value>
    void setConfig(Key key, const Value& value)
    {
        Config::instance().write(key, value);
        m_configChanged.push_back(&key.info());
    }

    Connection& conn() { return dm.connection(); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return conn().scalar(sql, params); }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toInt(); }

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

    TempDatabase db;
    DataModule dm;
    ScriptedDialogs dialogs;
    std::unique_ptr<Page> page;
    int calcOdoRuns = 0;

private:
    DisplayFormats m_savedFormats;
    std::vector<const ConfigKeyInfo*> m_configChanged;
};
