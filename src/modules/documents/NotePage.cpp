/*
 * Builds the Note page from a declaration of NOTE's grid, fields, result radios and open/closed
 * filter, and adds the Create Service tool. The tool is disabled after New and after pageExtras; a
 * row click enables it only for a note whose stored CLOSED is false. btnCreateService2Click asks
 * for an odometer and a date in two input dialogs and checks them with serviceAnswers. It then
 * gives an OutsideWrite to the record page, whose write inserts a service through OriginService
 * tagged with the note's origin and ID.
 */
#include "modules/documents/NotePage.h"

#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/MainFigures.h"
#include "data/Odometer.h"
#include "data/OriginService.h"
#include "data/StoredFormat.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/Refusal.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QDate>
#include <QPushButton>

#include <optional>

namespace {

const QString CreateService_ = QStringLiteral("btnCreateService2");

// The origin code of a service created from a note, and the service type "Repair".
constexpr int NoteOrigin = 16;
constexpr int RepairType = 2;

QList<RadioOption> results()
{
    // These are the stored RESULT values 1 to 3, each with its radio's object name and caption id.
    return {{1, QStringLiteral("dbnoteresult1"), QStringLiteral("note_result_1")},
            {2, QStringLiteral("dbnoteresult2"), QStringLiteral("note_result_2")},
            {3, QStringLiteral("dbnoteresult3"), QStringLiteral("note_result_3")}};
}

RecordPageDecl noteDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblNote");
    d.table = QStringLiteral("NOTE");
    d.buttons = ButtonNames::standard(QStringLiteral("Note"), 20, 15, 15);
    d.grid = QStringLiteral("DBGrid24");
    d.gridColumns = {{"ID", "title_24_1"},         {"NAME", "title_24_2"},     {"DATE", "title_24_3"},
                     {"ODOMETER", "title_24_4"},   {"REPORTEDBY", "title_24_5"}, {"REMINDER", "title_24_6"},
                     {"CRITICAL", "title_24_7"},   {"CLOSED", "title_24_8"},   {"CLOSEDON", "title_24_9"}};
    d.fields = {
        Field::text("NAME", "dbnotename", "lbl_note_1").atNew(AtNew::value(QStringLiteral(""))),
        Field::date("DATE", "dbnotedate", "lbl_note_2"),
        Field::number("ODOMETER", "dbnoteodometer", "lbl_note_3"),
        Field::role("REPORTEDBY", "dbnotereportedby", "lbl_note_4", RoleSource::people().sortedByName())
            .withAdd("btnadd76"),
        Field::check("CRITICAL", "dbnotecritical", "lbl_note_5"),
        Field::date("REMINDER", "dbnotereminder", "lbl_note_6"),
        Field::radios("RESULT", "dbnoteresult", "lbl_note_7", results()),
        Field::memo("NOTE", "dbnotenote", "lbl_note_8").atNew(AtNew::value(QStringLiteral("  "))),
        Field::date("CLOSEDON", "dbnoteclosedon", "lbl_note_9"),
        Field::check("CLOSED", "dbnoteclosed", "lbl_note_10"),
    };
    d.required = {"NAME", "DATE"};
    d.notNegative = {"ODOMETER"};
    d.owner = OwnerDecl::currentVehicle();
    d.radios = FilterRadios::openClosed(24);
    d.colours.dueDate = QStringLiteral("REMINDER");
    d.save.odometer.source = QStringLiteral("msg_70");
    d.listLoader = QStringLiteral("LoadNoteLists");
    d.changeHandler = QStringLiteral("dbnoteChange");
    d.tools = {{CreateService_, "note_createservice", ToolPlace::AfterRefresh}};
    return d;
}

// The two answers of "Create Service" as the service takes them: the odometer (none when left
// empty) and the date (today when left empty). Nothing, after a message, when both are empty,
// the odometer is no number of at least 0 or the date no date in the short date format.
struct ServiceAnswers {
    std::optional<double> odometer;
    QDate date;
};

std::optional<ServiceAnswers> serviceAnswers(const QString& odometer, const QString& date, const QDate& today)
{
    const QString odometerText = odometer.trimmed();
    const QString dateText = date.trimmed();
    // Example: both answers empty gives the error message and no answers.
    if (odometerText.isEmpty() && dateText.isEmpty()) {
        Dialogs::instance().error(tr_("msg_85"), tr_("msg_37"));
        return std::nullopt;
    }
    ServiceAnswers answers;
    if (!odometerText.isEmpty()) {
        // The odometer is parsed with the decimal separator in force.
        answers.odometer = StoredFormat::parseNumber(odometerText, DisplayFormats::current().decimalSeparator);
        const QString field = Refusal::fieldName(QStringLiteral("lbl_note_3"), QStringLiteral("ODOMETER"));
        if (!answers.odometer) {
            Refusal::refuse(nullptr, Refusal::notANumber(field, odometerText));
            return std::nullopt;
        }
        // 0 is accepted; -1 is refused as negative.
        if (*answers.odometer < 0) {
            Refusal::refuse(nullptr, Refusal::negative(field, odometerText));
            return std::nullopt;
        }
    }
    // The date stays today unless a date text is given. Example: odometer "1500" and an empty date
    // give 1500 and today.
    answers.date = today;
    if (!dateText.isEmpty()) {
        const QString format = DisplayFormats::current().shortDateFormat;
        // Only the short date format in force is accepted; text in any other format gives an
        // invalid date and a refusal.
        answers.date = QDate::fromString(dateText, format);
        if (!answers.date.isValid()) {
            Refusal::refuse(nullptr, Refusal::notADate(Refusal::fieldName(QStringLiteral("lbl_note_2"), QStringLiteral("DATE")),
                                                       dateText, format));
            return std::nullopt;
        }
    }
    return answers;
}

} // namespace

NotePage::NotePage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, noteDecl(), parent)
{
    connect(button(CreateService_), &QPushButton::clicked, this, &NotePage::btnCreateService2Click);
    // The button stays disabled until a row click finds an open note.
    button(CreateService_)->setEnabled(false);
}

void NotePage::onNew(int row)
{
    RecordPage::onNew(row);
    // A new, unsaved note has no stored ID to become the service's origin, so the button is
    // disabled after the base New.
    button(CreateService_)->setEnabled(false);
}

void NotePage::pageExtras()
{
    RecordPage::pageExtras();
    button(CreateService_)->setEnabled(false);
}

void NotePage::onRowClick(int row)
{
    // Only an open note becomes a service.
    const Dataset& ds = dataset();
    // The button follows the stored CLOSED value, not an unsaved edit, so ticking Closed without
    // saving still leaves it enabled.
    button(CreateService_)->setEnabled(!StoredFormat::toBool(ds.originalValue(row, ds.column(QStringLiteral("CLOSED")))));
}

void NotePage::btnCreateService2Click()
{
    guarded("btnCreateService2Click", [&] {
        Dataset& ds = dataset();
        const int row = ds.currentRow();
        // With no current row, or a row with no stored ID (below 1), nothing happens.
        if (row < 0 || ds.id(row) < 1)
            return;
        const qint64 noteId = ds.id(row);
        // The service is named as the note is stored.
        const QString name = ds.originalValue(row, ds.column(QStringLiteral("NAME"))).toString();
        const QString vehicle = Session::instance().currentVehicle();
        // `collect` fills `answers` and `write` dereferences it, so write depends on collect
        // having returned true.
        std::optional<ServiceAnswers> answers;
        OutsideWrite create;
        create.button = CreateService_;
        create.right = Rights::Operation::Save;
        create.closedLock = true;
        // The service goes into its own table: the note's pending edits stay as they are.
        create.pendingConflict = false;
        // collect returns false when either dialog is cancelled or serviceAnswers refuses the
        // answers.
        create.collect = [&] {
            Dialogs& dialogs = Dialogs::instance();
            // Without a fill-up or a reading the vehicle has no last odometer to offer.
            const QString lastOdometer =
                MainFigures::figureText(Odometer::knownLastOdometer(dataModule().connection(), vehicle));
            const std::optional<QString> odometer = dialogs.input(tr_("msg_85"), tr_("msg_86"), lastOdometer);
            if (!odometer)
                return false;
            const QDate today = Clock::today();
            const std::optional<QString> date =
                dialogs.input(tr_("msg_85"), tr_("msg_94"), today.toString(DisplayFormats::current().shortDateFormat));
            if (!date)
                return false;
            answers = serviceAnswers(*odometer, *date, today);
            return answers.has_value();
        };
        create.write = [&](Connection& connection) {
            // The service is tagged with the origin pair (NoteOrigin, the note's ID) and takes the
            // vehicle current at the click; its ODOMETER is NULL when no odometer was given.
            OriginService::insert(connection, {NoteOrigin, noteId},
                                  {{"DATE", StoredFormat::dateValue(answers->date)},
                                   {"VEHICLEID", vehicle},
                                   {"ODOMETER", answers->odometer ? QVariant(*answers->odometer) : QVariant()},
                                   {"NAME", name},
                                   {"TYPE", RepairType}},
                                  Session::instance().currentUser(), Clock::now());
        };
        // A service is created (and stands for a saved record): both rights count.
        if (!RecordChecks::operationAllowed(Rights::Operation::Create) || !writeOutsideSave(create))
            return;
        // After a service is created the button is disabled, so a second click cannot create a
        // second one until the next row click.
        button(CreateService_)->setEnabled(false);
        Dialogs::instance().information(tr_("msg_85"), tr_("msg_87"));
    });
}
