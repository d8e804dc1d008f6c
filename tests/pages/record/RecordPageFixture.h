/*
 * Builds a small accident record page the way a module declares one, plus the doubles and the
 * fixture the record page tests share. testAccidentDecl gives the declaration; TestAccidentPage
 * runs it, counts calls to its hooks and lets a test run its own write before each stored row;
 * FakeOpener only records that the Main page was asked for. RecordPageFixture seeds the vehicle
 * CAR1, three people and one inactive list value before every test. A test first adds its own rows
 * with insert or addAccident and only then calls makePage, so the page loads what the database
 * holds.
 */
#pragma once
// A small record page over ACCIDENT of a fresh database copy, the way a module declares one,
// with the run-time state a logged-in user has (user, rights, current vehicle) and helpers that
// work the real widgets by their object names.
#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "pages/record/DateEdit.h"
#include "pages/record/ModuleOpener.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RecordPage.h"
#include "shell/Session.h"
#include "support/PageTest.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

// DATE and DRIVER are required, so a new row saves only once a driver is picked. The
// current-vehicle owner fills VEHICLEID on New, DATE starts at today and COST at zero. btnadd20
// and btnadd71 name the plus buttons beside DRIVER and TYPE that the tests click.
inline RecordPageDecl testAccidentDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblAccident");
    d.table = QStringLiteral("ACCIDENT");
    d.buttons = ButtonNames::standard(QStringLiteral("Accident"), 15, 11, 11);
    d.grid = QStringLiteral("DBGrid18");
    d.gridColumns = {{"ID", ""}, {"DATE", ""}, {"DRIVER", ""}, {"LOCATION", ""}, {"TYPE", ""}, {"ODOMETER", ""},
                     {"CLOSED", ""}};
    d.fields = {
        Field::date("DATE", "dbaccidentdate", "").atNew(AtNew::today()),
        Field::role("DRIVER", "dbaccidentdriver", "", RoleSource::people({"DRIVER"})).withAdd("btnadd20"),
        Field::text("LOCATION", "dbaccidentlocation", ""),
        Field::pick("TYPE", "dbaccidenttype", "", 6).withAdd("btnadd71"),
        Field::pick("ACCOUNT", "dbaccidentaccount", "", 44),
        Field::number("ODOMETER", "dbaccidentodometer", ""),
        Field::number("COST", "dbaccidentcost", "").zeroAtNew(),
        Field::check("CLOSED", "dbaccidentclosed", ""),
        Field::date("DATEREPAIRED", "dbaccidentrepaired", ""),
        Field::memo("NOTE", "dbaccidentnote", ""),
    };
    d.required = {"DATE", "DRIVER"};
    d.owner = OwnerDecl::currentVehicle();
    d.radios = FilterRadios::openClosed(18);
    d.save.odometer.source = QStringLiteral("msg_65");
    d.listLoader = QStringLiteral("LoadAccidentLists");
    d.changeHandler = QStringLiteral("dbaccidentdriverChange");
    d.colours.dueDate = QStringLiteral("DATEREPAIRED");
    return d;
}

class TestAccidentPage : public RecordPage {
public:
    explicit TestAccidentPage(DataModule& dm) : RecordPage(dm, testAccidentDecl()) {}
    // Called by writeBeforeRow with the save's connection and the row. What it writes goes back
    // with the row when the save is refused, as ARefusedSaveWritesNothingAndKeepsTheRow expects.
    std::function<void(Connection&, int)> beforeRow;
    int extras = 0;
    int paintReadings = 0; // how often the settings the rows are painted by were read

protected:
    // Counts, then defers to the base, so the rows are still painted from the settings.
    void readPaintSettings() override
    {
        ++paintReadings;
        RecordPage::readPaintSettings();
    }
    void writeBeforeRow(Connection& connection, int row) override
    {
        if (beforeRow)
            beforeRow(connection, row);
    }
    void pageExtras() override { ++extras; }
};

// Stands in for the main window where a page asks for the Main page.
class FakeOpener : public ModuleOpener {
public:
    bool openModule(const QString&) override { return false; }
    bool openNew(const QString&, const QVariantMap&) override { return false; }
    bool LeaveModules() override { return true; }
    bool LeaveAllowed() const override { return m_left; }
    QString CurrentModule() const override { return QString(); }
    // After this LeaveAllowed answers true; shown counts how often the page asked for the Main
    // page.
    void showMainPage() override
    {
        m_left = true;
        ++shown;
    }
    QWidget* modulePage(const QString&) const override { return nullptr; }
    int shown = 0;

private:
    bool m_left = false;
};

class RecordPageFixture : public PageTest<TestAccidentPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        pageSize = QSize(900, 700);
        Session::instance().setCurrentVehicle(QStringLiteral("CAR1"));
        // Ben Retired is an inactive driver and Carl Clerk is no driver, so neither may appear in
        // the driver picker. OldKind is an inactive value of list 6, the list the TYPE picker is
        // declared with.
        insert("VEHICLE", {{"IDNAME", "CAR1"}, {"ACTIVE", 1}});
        insert("PEOPLE", {{"FULLNAME", "Anna Driver"}, {"DRIVER", 1}, {"ACTIVE", 1}});
        insert("PEOPLE", {{"FULLNAME", "Ben Retired"}, {"DRIVER", 1}, {"ACTIVE", 0}});
        insert("PEOPLE", {{"FULLNAME", "Carl Clerk"}, {"EMPLOYEE", 1}, {"DRIVER", 0}, {"ACTIVE", 1}});
        insert("LIST", {{"TYPE", "6"}, {"VALUE", "OldKind"}, {"ACTIVE", 0}});
    }

    qint64 insert(const char* table, const std::vector<std::pair<QString, QVariant>>& values)
    {
        return Builders::insertRow(conn(), QString::fromLatin1(table), values);
    }

    // Rows of a table (the base's count takes a whole statement).
    int count(const QString& table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    // Starts from a complete open row of CAR1 and lays extra over it: a column already there gets
    // the new value, and any other column is appended. Example: {{"CLOSED", 1}, {"LOCATION", "A"}}
    // turns CLOSED from 0 to 1 and adds LOCATION "A".
    qint64 addAccident(const std::vector<std::pair<QString, QVariant>>& extra = {})
    {
        std::vector<std::pair<QString, QVariant>> values{
            {"DATE", "2024-03-01"}, {"VEHICLEID", "CAR1"}, {"DRIVER", "Anna Driver"}, {"CLOSED", 0}};
        for (const auto& [column, value] : extra) {
            const auto same = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == column; });
            if (same != values.end())
                same->second = value;
            else
                values.emplace_back(column, value);
        }
        return insert("ACCIDENT", values);
    }

    // The page, built once the test's rows are in the database, opened as the main window does.
    TestAccidentPage& makePage() { return openPage(); }
};
