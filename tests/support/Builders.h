#pragma once
// Small builders that put rows into a test database: a vehicle, its fill-ups, odometer
// readings, services, expenses, reminders, parts, stock batches, documents, pictures and
// notes. Each takes a struct with the columns a test usually cares about (designated
// initializers), fills the rest with what a saved row of the program would hold, and returns
// the new row's ID.
//
//   Builders::addVehicle(db, {.idName = "Car 1"});
//   Builders::addFill(db, {.vehicle = "Car 1", .odometer = 10000, .quantity = 40});
#include "data/Connection.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace Builders {

// Inserts one row with the given column values (names are the test's own fixed texts).
qint64 insertRow(Connection& connection, const QString& table,
                 const std::vector<std::pair<QString, QVariant>>& values);

struct VehicleSpec {
    QString idName{};
    QString fuelType1 = QStringLiteral("Petrol");
    QString fuelType2{};                  // empty: NULL
    std::optional<int> consumption{};     // VEHICLE.CONSUMPTION (method); empty: NULL
    std::optional<double> purchaseOdometer{};
    std::optional<double> maxOdometer{};
    std::optional<double> maxServiceCost{};
    std::optional<double> alarm1{};
    std::optional<double> alarm2{};
    QDate renewal{};
    bool active = true;
    QString distanceUnit = QStringLiteral("km");
};
qint64 addVehicle(Connection& connection, const VehicleSpec& spec);

struct FillSpec {
    QString vehicle{};
    double odometer = 0;
    double quantity = 40;
    bool full = true;
    bool missed = false;
    QString fuelType = QStringLiteral("Petrol");
    QDate date = QDate(2024, 1, 1);
    double cost = 0;
    QString brand{};  // a LIST value; empty: NULL
    QString dealer{}; // a PARTNER name; empty: NULL
    std::optional<double> unitPrice{};
    std::optional<double> consumption{};
};
qint64 addFill(Connection& connection, const FillSpec& spec);
// Sixteen fill-ups of Petrol and LPG from 1000 to 4200, full, partial and one missed (Petrol
// at 2000), with no computed figures; their IDs in odometer order.
std::vector<qint64> addPetrolAndLpgChain(Connection& connection, const QString& vehicle);

struct ReadingSpec {
    QString vehicle{};
    double odometer = 0;
    QString source = QStringLiteral("Fuel");
    QDate date = QDate(2024, 1, 1);
};
qint64 addReading(Connection& connection, const ReadingSpec& spec);

struct ServiceSpec {
    QString vehicle{};
    QString name = QStringLiteral("Service");
    double totalCost = 0;
    std::optional<int> type{};
    QDate dueDate{};
    std::optional<double> dueOdometer{};
    bool closed = false;
};
qint64 addService(Connection& connection, const ServiceSpec& spec);

struct ExpenseSpec {
    QString vehicle{};
    QString name = QStringLiteral("Expense");
    double total = 0;
    int mid = 5; // origin: the expense module
    QDate reminder{};
    bool closed = false;
    qint64 sid = 0; // the origin record's ID; 0: none
};
qint64 addExpense(Connection& connection, const ExpenseSpec& spec);

// An older per-vehicle tire record (TIRE) with its cost.
struct TireRecordSpec {
    QString vehicle{};
    double cost = 0;
    QDate checkDate{};
    bool inUse = true;
};
qint64 addTireRecord(Connection& connection, const TireRecordSpec& spec);

struct InsuranceSpec {
    QString vehicle{};
    QString company = QStringLiteral("Insurer Ltd");
    QString reference = QStringLiteral("POLICY-1");
    QDate dueDate{};
    bool active = true;
};
qint64 addInsurance(Connection& connection, const InsuranceSpec& spec);

struct ReminderSpec {
    QString vehicle{};
    QString name = QStringLiteral("Reminder");
    QDate startDate{};
    QDate endDate{};
    std::optional<double> startOdo{};
    std::optional<double> endOdo{};
    bool active = true;
};
qint64 addReminder(Connection& connection, const ReminderSpec& spec);

struct PartSpec {
    QString partNumber{};
    QString name = QStringLiteral("Part");
    bool tracked = true;
    bool active = true;
    std::optional<double> minimumStock{};
    std::optional<double> maximumStock{};
};
qint64 addPart(Connection& connection, const PartSpec& spec);

// A stock batch (PARTINVENTORY) of a catalogue item.
struct BatchSpec {
    QString partNumber{};
    double inStock = 0;
};
qint64 addBatch(Connection& connection, const BatchSpec& spec);

// A document (DOCUMENT) as the Document page stores it, with its file when bytes are given.
struct DocumentSpec {
    QString vehicle{}; // empty: NULL
    QString name = QStringLiteral("Document");
    bool active = true;
    QDate expiration{};
    QByteArray file{}; // null: no file
    QString path{};
    QString createdBy = QStringLiteral("admin"); // empty: never saved through the page
    QString modifiedOn = QStringLiteral("2024-01-02 03:04:05.678");
};
qint64 addDocument(Connection& connection, const DocumentSpec& spec);

// A picture of a vehicle (PICTURE), likewise.
struct PictureSpec {
    QString vehicle{};
    QString name = QStringLiteral("Picture");
    QByteArray picture{};
    QString path{};
    QString createdBy = QStringLiteral("admin");
    QString modifiedOn = QStringLiteral("2024-01-02 03:04:05.678");
};
qint64 addPicture(Connection& connection, const PictureSpec& spec);

// A note about a vehicle (NOTE).
struct NoteSpec {
    QString vehicle{};
    QString name = QStringLiteral("Note");
    QDate date = QDate(2024, 1, 1);
    std::optional<double> odometer{};
    bool closed = false;
    QDate reminder{};
};
qint64 addNote(Connection& connection, const NoteSpec& spec);

// A user who logs in with `password` (stored as a quick hash).
struct UserSpec {
    QString name{};
    QString password = QStringLiteral("pw");
    bool administrator = false;
    QString modules{};
    QString level{};
};
qint64 addUser(Connection& connection, const UserSpec& spec);

// A tire of the inventory (TIRES), free unless a vehicle and position are given.
struct TireSpec {
    QString tireId{};
    QString vehicle{}; // empty: not mounted
    std::optional<int> position{};
    bool inactive = false;
    std::optional<double> mileage{};
    QDate purchased = QDate(2024, 1, 1);
};
qint64 addTire(Connection& connection, const TireSpec& spec);
// A part line of a service (PARTUSED); fuel marks the used-part row of a fill-up.
struct PartLineSpec {
    qint64 service = 0; // SID
    QString vehicle{};
    double total = 0;   // TOTALPRICE
    bool fuel = false;
};
qint64 addPartLine(Connection& connection, const PartLineSpec& spec);

// A labour line of a service (LABORUSED).
struct LabourLineSpec {
    qint64 service = 0; // SID
    QString vehicle{};
    double total = 0;   // TOTALLABPRICE
};
qint64 addLabourLine(Connection& connection, const LabourLineSpec& spec);

// A task line of a work order (WOITEMS), unsent and open, as "Add to work order" leaves it: the
// order's code, name, vehicle and due date, the task's code, name and labour price.
qint64 addWorkOrderLine(Connection& connection, qint64 orderId, qint64 taskId);

// A task of the catalogue (SERVICEITEM).
struct TaskSpec {
    QString code = QStringLiteral("SI_0001");
    QString name = QStringLiteral("Oil change");
    int type = 1; // TASKTYPE: 1 service, 2 expense, 3 labour; 0: NULL
    std::optional<double> totalLabourPrice{};
    bool active = true;
    QString group{}; // a LIST value; empty: NULL
};
qint64 addTask(Connection& connection, const TaskSpec& spec);
// A trip of a vehicle (TRIP); the driver must be a PEOPLE row, when given.
struct TripSpec {
    QString vehicle{};
    QString tripId = QStringLiteral("TRP_1");
    QString name = QStringLiteral("Trip");
    QString driver{}; // empty: NULL
    QDate dateFrom = QDate(2024, 1, 1);
    std::optional<double> cost{};
    std::optional<double> income{};
    bool closed = false;
};
qint64 addTrip(Connection& connection, const TripSpec& spec);

} // namespace Builders
