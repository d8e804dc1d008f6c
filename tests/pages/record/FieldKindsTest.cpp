// The declared field kinds of a record page on ACCIDENT rows: radio buttons that stand for a
// column, fields enabled by a rule over the row, a widget bound through a Qt property, a
// picture read when its tab is shown, an editor's height, and unbound tools in the panel.
#include "pages/record/DateEdit.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RadioGroup.h"
#include "pages/record/RecordPage.h"
#include "strings/Catalogue.h"
#include "support/PageTest.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

RecordPageDecl kindsDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblAccident");
    d.table = QStringLiteral("ACCIDENT");
    d.buttons = ButtonNames::standard(QStringLiteral("Accident"), 15, 0, 0);
    d.grid = QStringLiteral("DBGrid18");
    d.fields = {
        Field::date("DATE", "dbaccidentdate", ""),
        // Changed only while the row is open; the cost only while the stored row is.
        Field::text("LOCATION", "dbaccidentlocation", "lbl_location")
            .withButton("btnlocationmap", "...")
            .enabledIf([](const RowValues& row) { return !row.flag("CLOSED"); }),
        Field::number("COST", "dbaccidentcost", "")
            .enabledIf([](const RowValues& row) { return !row.storedFlag("CLOSED"); }),
        Field::check("CLOSED", "dbaccidentclosed", ""),
        Field::radios("OTHERCONTACT", "dbaccidentcontact", "",
                      {{"police", "contactpolice", ""}, {"insurer", "contactinsurer", ""}}),
        Field::bound(
            "ODOMETER", "dbaccidentodometer", "",
            [](QWidget* parent) {
                auto* spin = new QSpinBox(parent);
                spin->setRange(0, 1000000);
                return spin;
            },
            "value"),
        Field::memo("NOTE", "dbaccidentnote", "").withHeight(60),
        Field::picture("PICTURE", "picaccident", {"lblchangeaccidentpic", "", "lbclearaccidentpic", ""}).onTab(1),
    };
    d.required = {"DATE"};
    d.owner = OwnerDecl::currentVehicle();
    d.pageControl = QStringLiteral("PageControl18");
    d.tabs = {QStringLiteral("tab_a"), QStringLiteral("tab_b")};
    ToolDecl kinds{QStringLiteral("accidentkinds"), QString(), ToolPlace::Panel, ToolKind::Picker};
    kinds.list = 6;
    kinds.addButton = QStringLiteral("btnadd99");
    // A picker on the tool bar, captioned there.
    ToolDecl filter{QStringLiteral("accidentfilter"), QStringLiteral("list_6"), ToolPlace::BeforeMain,
                    ToolKind::Picker};
    filter.list = 6;
    filter.addButton = QStringLiteral("btnadd97");
    ToolDecl witness{QStringLiteral("accidentwitness"), QString(), ToolPlace::Panel, ToolKind::Picker};
    witness.roleSource = RoleSource::people({QStringLiteral("DRIVER")});
    witness.addButton = QStringLiteral("btnadd98");
    ToolDecl severity{QStringLiteral("accidentseverity"), QStringLiteral("msg_65"), ToolPlace::Panel,
                      ToolKind::Radio};
    severity.options = {{1, QStringLiteral("severitylight"), QString()}, {2, QStringLiteral("severityheavy"), QString()}};
    d.tools = {kinds,
               {QStringLiteral("accidentremark"), QString(), ToolPlace::Panel, ToolKind::Edit},
               witness,
               {QStringLiteral("accidentreported"), QString(), ToolPlace::Panel, ToolKind::Date},
               severity,
               filter};
    d.changeHandler = QStringLiteral("dbaccidentdateChange");
    return d;
}

class KindsPage : public RecordPage {
public:
    explicit KindsPage(DataModule& dm) : RecordPage(dm, kindsDecl()) {}
};

QByteArray png()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class FieldKindsTest : public PageTest<KindsPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(QStringLiteral("CAR1"));
        Builders::insertRow(conn(), "VEHICLE", {{"IDNAME", "CAR1"}, {"ACTIVE", 1}});
    }

    qint64 addAccident(const std::vector<std::pair<QString, QVariant>>& extra = {})
    {
        std::vector<std::pair<QString, QVariant>> values{{"DATE", "2024-03-01"}, {"VEHICLEID", "CAR1"}};
        values.insert(values.end(), extra.begin(), extra.end());
        return Builders::insertRow(conn(), QStringLiteral("ACCIDENT"), values);
    }
    QVariant stored(const char* column, qint64 id)
    {
        return scalar(QStringLiteral("SELECT %1 FROM ACCIDENT WHERE ID = ?").arg(QLatin1String(column)), {id});
    }
    bool checked(const char* name) { return widget<QRadioButton>(QLatin1String(name))->isChecked(); }
};

TEST_F(FieldKindsTest, TheCheckedRadioButtonsValueIsTheColumns)
{
    const qint64 insurer = addAccident({{"OTHERCONTACT", "insurer"}});
    const qint64 other = addAccident({{"OTHERCONTACT", "neighbour"}});
    openPage();
    clickRow(insurer);
    EXPECT_TRUE(checked("contactinsurer"));
    EXPECT_FALSE(checked("contactpolice"));
    EXPECT_FALSE(enabled("btnSaveAccident")); // showing the row is no edit

    widget<QRadioButton>("contactpolice")->click();
    EXPECT_EQ(page->dataset().field("OTHERCONTACT").toString(), "police");
    EXPECT_TRUE(enabled("btnSaveAccident"));
    click("btnSaveAccident");
    EXPECT_EQ(stored("OTHERCONTACT", insurer).toString(), "police");

    // A value that no button holds checks none and stays as it is.
    clickRow(other);
    EXPECT_FALSE(checked("contactinsurer"));
    EXPECT_FALSE(checked("contactpolice"));
    EXPECT_EQ(page->editorText("OTHERCONTACT"), "");
    EXPECT_EQ(stored("OTHERCONTACT", other).toString(), "neighbour");
}

TEST_F(FieldKindsTest, EnabledWhenRulesFollowTheRowAndItsEdits)
{
    const qint64 closed = addAccident({{"CLOSED", 1}});
    const qint64 open = addAccident({{"CLOSED", 0}});
    openPage();
    const auto location = [&] {
        return std::array{enabled("dbaccidentlocation"), page->fieldLabel("LOCATION")->isEnabled(),
                          enabled("btnlocationmap")};
    };
    clickRow(closed);
    EXPECT_EQ(location(), (std::array{false, false, false})); // the editor, its caption and its button
    EXPECT_FALSE(enabled("dbaccidentcost"));

    clickRow(open);
    EXPECT_EQ(location(), (std::array{true, true, true}));
    EXPECT_TRUE(enabled("dbaccidentcost"));

    // Ticking the box switches the rule over the value as it stands at once; the rule over the
    // stored value waits for the save.
    widget<QCheckBox>("dbaccidentclosed")->click();
    EXPECT_EQ(location(), (std::array{false, false, false}));
    EXPECT_TRUE(enabled("dbaccidentcost"));
    click("btnSaveAccident");
    ASSERT_EQ(stored("CLOSED", open).toInt(), 1);
    EXPECT_FALSE(enabled("dbaccidentcost"));

    click("btnNewAccident");
    EXPECT_EQ(location(), (std::array{true, true, true}));
    EXPECT_TRUE(enabled("dbaccidentcost"));
}

TEST_F(FieldKindsTest, AWidgetBoundThroughAPropertyEditsTheColumn)
{
    const qint64 withOdometer = addAccident({{"ODOMETER", 1200}});
    const qint64 without = addAccident();
    openPage();
    auto* spin = widget<QSpinBox>("dbaccidentodometer");
    clickRow(withOdometer);
    EXPECT_EQ(spin->value(), 1200);
    EXPECT_EQ(page->editorText("ODOMETER"), "1200");
    clickRow(without);
    EXPECT_EQ(spin->value(), 0);
    EXPECT_FALSE(enabled("btnSaveAccident")); // filling the widget is no edit
    EXPECT_FALSE(page->dataset().hasChanges());

    clickRow(withOdometer);
    spin->setValue(1500); // as the user's arrows do: the notify signal reports it
    EXPECT_EQ(page->dataset().field("ODOMETER").toDouble(), 1500.0);
    EXPECT_TRUE(enabled("btnSaveAccident"));
    click("btnSaveAccident");
    EXPECT_EQ(stored("ODOMETER", withOdometer).toDouble(), 1500.0);
    EXPECT_TRUE(stored("ODOMETER", without).isNull());
}

TEST_F(FieldKindsTest, ThePictureIsReadWhenItsTabIsShownAndChangedBySave)
{
    const qint64 id = addAccident();
    conn().exec(QStringLiteral("UPDATE ACCIDENT SET PICTURE = ? WHERE ID = ?"), {png(), id});
    openPage();
    clickRow(id);
    auto* picture = widget<QLabel>("picaccident");
    EXPECT_TRUE(picture->pixmap().isNull()); // its tab is not on screen
    page->showTab(1);
    EXPECT_FALSE(picture->pixmap().isNull());

    // A file that is no picture is refused with a message and changes nothing.
    QTemporaryDir folder;
    const QString text = folder.filePath("note.txt");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture");
    file.close();
    dialogs.expectFile(Kind::OpenFile, text);
    dialogs.expect(Kind::Warning, "\"note.txt\" is not a picture");
    click("lblchangeaccidentpic");
    EXPECT_FALSE(page->dataset().hasChanges());

    // A picture waits for Save.
    QImage bigger(8, 8, QImage::Format_RGB32);
    bigger.fill(Qt::green);
    const QString pictureFile = folder.filePath("green.png");
    ASSERT_TRUE(bigger.save(pictureFile));
    dialogs.expectFile(Kind::OpenFile, pictureFile);
    click("lblchangeaccidentpic");
    EXPECT_TRUE(enabled("btnSaveAccident"));
    EXPECT_EQ(stored("PICTURE", id).toByteArray(), png());
    click("btnSaveAccident");
    QFile saved(pictureFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored("PICTURE", id).toByteArray(), saved.readAll());
    EXPECT_FALSE(picture->pixmap().isNull());

    click("lbclearaccidentpic");
    EXPECT_TRUE(stored("PICTURE", id).isNull());
    EXPECT_TRUE(picture->pixmap().isNull());
}

TEST_F(FieldKindsTest, HeightAndUnboundToolsInThePanel)
{
    Builders::insertRow(conn(), "LIST", {{"TYPE", "6"}, {"VALUE", "Rear-end"}, {"ACTIVE", 1}});
    openPage();
    EXPECT_EQ(widget<QPlainTextEdit>("dbaccidentnote")->maximumHeight(), 60);

    auto* kinds = widget<PickCombo>("accidentkinds");
    EXPECT_TRUE(kinds->items().contains("Rear-end")); // filled by the list loader
    dialogs.expectInput("Please add a new variable!", QStringLiteral("Side impact"));
    click("btnadd99");
    EXPECT_TRUE(kinds->items().contains("Side impact")); // stored and read again
    EXPECT_EQ(count("SELECT COUNT(*) FROM LIST WHERE TYPE = '6' AND VALUE = 'Side impact'"), 1);
    // A value the list has already is picked.
    dialogs.expectInput("Please add a new variable!", QStringLiteral("Rear-end"));
    click("btnadd99");
    EXPECT_EQ(kinds->value(), "Rear-end");
    // Unbound: neither tool changes a row.
    widget<QLineEdit>("accidentremark")->setText("seen");
    EXPECT_FALSE(page->dataset().hasChanges());
}

TEST_F(FieldKindsTest, RolePickersDatesAndRadiosAsUnboundTools)
{
    Builders::insertRow(conn(), "PEOPLE", {{"FULLNAME", "Anna Driver"}, {"DRIVER", 1}, {"ACTIVE", 1}});
    Builders::insertRow(conn(), "PEOPLE", {{"FULLNAME", "Carl Clerk"}, {"EMPLOYEE", 1}, {"ACTIVE", 1}});
    const qint64 id = addAccident();
    openPage();
    clickRow(id);

    // The people of the role, filled by the list loader; "+" adds one with the role.
    auto* witness = widget<PickCombo>("accidentwitness");
    EXPECT_EQ(witness->items(), QStringList{"Anna Driver"});
    dialogs.expectInput("Please give a new value!", QStringLiteral("Dora Driver"));
    dialogs.expect(Kind::Information, "New entry has been successfully added!");
    click("btnadd98");
    EXPECT_EQ(scalar("SELECT DRIVER || '/' || ACTIVE FROM PEOPLE WHERE FULLNAME = 'Dora Driver'").toString(), "1/1");
    EXPECT_TRUE(witness->items().contains("Dora Driver"));

    // A date that may be empty, and radio buttons in a box titled by the caption.
    auto* reported = widget<DateEdit>("accidentreported");
    type("accidentreported", "2024-02-29");
    EXPECT_EQ(reported->storedValue().value_or(QVariant()).toString(), "2024-02-29");
    type("accidentreported", "");
    ASSERT_TRUE(reported->storedValue().has_value());
    EXPECT_TRUE(reported->storedValue()->isNull());
    auto* severity = widget<RadioGroup>("accidentseverity");
    EXPECT_EQ(severity->title(), "Accident");
    widget<QRadioButton>("severityheavy")->click();
    EXPECT_EQ(severity->value().toInt(), 2);
    EXPECT_FALSE(page->dataset().hasChanges());
    EXPECT_FALSE(enabled("btnSaveAccident"));
}

TEST_F(FieldKindsTest, APickerOnTheToolBarHasItsCaptionBesideIt)
{
    Builders::insertRow(conn(), "LIST", {{"TYPE", "6"}, {"VALUE", "Rear-end"}, {"ACTIVE", 1}});
    openPage();
    QApplication::processEvents();
    auto* filter = widget<PickCombo>("accidentfilter");
    EXPECT_TRUE(filter->items().contains("Rear-end"));
    const QLabel* caption = nullptr;
    for (const QLabel* label : page->findChildren<QLabel*>())
        if (label->buddy() == filter)
            caption = label;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), Catalogue::text(QStringLiteral("list_6")));
    // Beside the picker, on its row: left of it, at the height of the tool bar's buttons.
    EXPECT_LT(caption->geometry().right(), filter->parentWidget()->geometry().left() + filter->geometry().left());
    EXPECT_LT(std::abs(caption->geometry().center().y() - button("btnNewAccident")->geometry().center().y()), 10);
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("btnadd97")));
}

} // namespace
