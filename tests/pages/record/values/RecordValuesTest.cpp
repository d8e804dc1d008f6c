// The value kinds bound to a dataset row by the record form: each shows its column's stored
// value, a typed value is saved in stored form, and a typed text the kind cannot take is
// refused at Save with nothing written. Numbers are typed with a decimal comma.
#include "data/DisplayFormats.h"
#include "pages/record/RecordPage.h"
#include "support/PageTest.h"

#include <gtest/gtest.h>

namespace {

RecordPageDecl valuesDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblAccident");
    d.table = QStringLiteral("ACCIDENT");
    d.buttons = ButtonNames::standard(QStringLiteral("Accident"), 15, 0, 0);
    d.grid = QStringLiteral("DBGrid18");
    d.fields = {
        Field::date("DATE", "dbaccidentdate", ""),
        Field::text("LOCATION", "dbaccidentlocation", ""),
        Field::number("ODOMETER", "dbaccidentodometer", ""),
        Field::check("CLOSED", "dbaccidentclosed", ""),
        Field::memo("NOTE", "dbaccidentnote", ""),
        Field::readOnly("DOCUMENTID", "dbaccidentdocument", ""),
    };
    d.owner = OwnerDecl::currentVehicle();
    d.changeHandler = QStringLiteral("dbaccidentdateChange");
    return d;
}

class ValuesPage : public RecordPage {
public:
    explicit ValuesPage(DataModule& dm) : RecordPage(dm, valuesDecl()) {}
};

struct RecordCase {
    const char* column;
    QVariant stored;     // the row's value ...
    QString shown;       // ... shown as this text
    QString typed;       // a typed text ...
    QVariant saved;      // ... saved as this value
    const char* refused; // a text the kind refuses at Save (nullptr: none) ...
    const char* refusal; // ... with this in its message
};

class RecordValuesTest : public PageTest<ValuesPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        saved = DisplayFormats::current();
        DisplayFormats formats = saved;
        formats.decimalSeparator = QLatin1Char(',');
        formats.shortDateFormat = QStringLiteral("dd.MM.yyyy");
        DisplayFormats::setCurrent(formats);
        Session::instance().setCurrentVehicle(QStringLiteral("CAR1"));
        Builders::insertRow(conn(), "VEHICLE", {{"IDNAME", "CAR1"}, {"ACTIVE", 1}});
    }
    void TearDown() override
    {
        DisplayFormats::setCurrent(saved);
        PageTest::TearDown();
    }
    QVariant stored(const char* column, qint64 id)
    {
        return scalar(QStringLiteral("SELECT %1 FROM ACCIDENT WHERE ID = ?").arg(QLatin1String(column)), {id});
    }

    DisplayFormats saved;
};

TEST_F(RecordValuesTest, EachKindShowsSavesAndRefusesItsColumn)
{
    const RecordCase cases[] = {
        {"DATE", "2024-03-01", "01.03.2024", "31.05.2024", "2024-05-31", "31-31-31", "is not a date: \"31-31-31\""},
        {"LOCATION", "Ring road", "Ring road", "Bridge", "Bridge", nullptr, nullptr},
        {"ODOMETER", 12.5, "12,5", "1234,75", 1234.75, "12.5x", "is not a number: \"12.5x\""},
        {"CLOSED", 1, "1", "", 0, nullptr, nullptr},
        {"NOTE", "two\nlines", "two\nlines", "one", "one", nullptr, nullptr},
    };
    std::vector<qint64> ids;
    for (const RecordCase& c : cases) {
        const QString column = QLatin1String(c.column);
        std::vector<std::pair<QString, QVariant>> values{{"VEHICLEID", "CAR1"}, {column, c.stored}};
        if (column != QLatin1String("DATE"))
            values.push_back({"DATE", "2024-01-01"});
        ids.push_back(Builders::insertRow(conn(), QStringLiteral("ACCIDENT"), values));
    }
    openPage();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const RecordCase& c = cases[i];
        SCOPED_TRACE(c.column);
        const QString column = QLatin1String(c.column);
        const qint64 id = ids[i];
        clickRow(id);
        EXPECT_EQ(page->editorText(column), c.shown);

        page->setEditorText(column, c.typed);
        click("btnSaveAccident");
        EXPECT_EQ(stored(c.column, id), c.saved);

        if (c.refused) {
            page->setEditorText(column, QString::fromUtf8(c.refused));
            dialogs.expect(Dialogs::Kind::Warning, QString::fromUtf8(c.refusal));
            click("btnSaveAccident");
            EXPECT_EQ(dialogs.pending(), 0u);
            EXPECT_EQ(stored(c.column, id), c.saved); // nothing written
            click("btnCancelAccident");
        }
    }
}

// A read-only value is shown and never written.
TEST_F(RecordValuesTest, AReadOnlyValueIsShownOnly)
{
    const qint64 id = Builders::insertRow(conn(), QStringLiteral("ACCIDENT"),
                                          {{"DATE", "2024-01-01"}, {"VEHICLEID", "CAR1"}, {"DOCUMENTID", "D-7"}});
    openPage();
    clickRow(id);
    EXPECT_EQ(page->editorText("DOCUMENTID"), "D-7");
    page->setEditorText("DOCUMENTID", "D-8");
    EXPECT_FALSE(page->dataset().hasChanges());
    EXPECT_EQ(stored("DOCUMENTID", id).toString(), "D-7");
}

} // namespace
