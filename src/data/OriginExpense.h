#pragma once
// An EXPENSE row that another module writes for one of its records: the common cost ledger
// takes the origin module's code into MID and the origin record's ID into SID (a vehicle's
// purchase payments carry MID 1 and the vehicle's ID, a performed task MID 14 and the task's
// ID). One insert, inside the caller's operation: it joins the caller's transaction (or is an
// operation of its own when none is open), so that the cost is written with the caller's other
// writes or not at all. Empty pickers (PAIDTO, DRIVER, TYPE, ACCOUNT) are stored as NULL, and
// the row carries the audit stamp of a new record (CREATEDBY, CREATEDON, MODIFIEDBY,
// MODIFIEDON) of the user and moment the caller gives. Pages that show expenses follow it
// through the commit notice.
//
//   Transaction tx(connection);
//   OriginExpense expense;
//   expense.mid = OriginExpense::LeasingPayment;
//   expense.sid = vehicleId;
//   expense.vehicle = QStringLiteral("Van 1");
//   expense.values = {{"DATE", QDate(2024, 5, 2)}, {"NAME", name}, {"TOTAL", 250.0},
//                     {"PAIDTO", paidTo}, {"CLOSED", true}};
//   const qint64 id = OriginExpense::insert(connection, expense, user, now);
//   tx.commit();
//
// Values go in their own types (a QDate as a stored date, a bool as 0/1, numbers as numbers)
// and are bound; the column names are checked against the table.
#include "data/Connection.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

struct OriginExpense {
    // The origin codes of the expenses (MODULEID rows), as MID holds them.
    enum Origin : int {
        PurchasePayment = 1,
        LeasingPayment = 2,
        InsurancePayment = 3,
        TireCost = 4,
        ExpenseModule = 5,
        Breakdown = 6,
        Accident = 7,
        Trip = 9,
        Task = 14,
        RecurringTask = 15,
        OnlineData = 37,
    };

    int mid = 0;        // the origin module
    qint64 sid = 0;     // the origin record's ID
    QString vehicle;    // VEHICLEID; empty: NULL
    // Any other EXPENSE columns, by name: DATE, ODOMETER, NAME, NET, TAX, DISCOUNT, TOTAL,
    // PAIDTO, DRIVER, TYPE, ACCOUNT, REFERENCE, NOTE, REMINDER, CLOSED, ... (not ID, MID, SID,
    // VEHICLEID or the audit columns, which the writer fills).
    QVariantMap values;

    // Inserts the row and returns its ID. Throws AppError for a column the table lacks or one
    // the writer fills itself, and for a refusal of the database (a partner, person or list
    // value that does not exist), which rolls back the caller's whole operation.
    static qint64 insert(Connection& connection, const OriginExpense& expense, const QString& user,
                         const QDateTime& now);

    // The "Source module" text of an origin code (MODULEID.SOURCE), which the Expense page
    // copies into SOURCE; absent when no MODULEID row has the code.
    static std::optional<QVariant> sourceText(const Connection& connection, const QVariant& mid);
    // A stored "Source module" text as the language in force shows it: the word of a MODULEID
    // row as the database is made with it ("expense", "trip", ...) in that language (the
    // catalogue's origin_<ID>), any other text as it is. SOURCE keeps the stored word.
    static QString shownSource(const QString& stored);
};
