#pragma once
// The service records that another record gives rise to, tagged with that record as their
// origin: a note's "Create Service" (MID 16, SID = the note's ID), a recurring task performed
// (MID 15) and a work order's task line sent on (MID 17). One bound insert of a SERVICE row
// with the origin, the caller's columns and the audit stamps of the caller's user and moment,
// inside the caller's transaction (an operation of its own when none is open). The commit
// notice then tells SERVICE, the new row and its vehicle, as for any write.
//
//   Transaction tx(connection);
//   const qint64 serviceId = OriginService::insert(
//       connection, {16, noteId},
//       {{"DATE", StoredFormat::dateValue(day)}, {"VEHICLEID", vehicle}, {"NAME", name}, {"TYPE", 2}},
//       user, now);
//   tx.commit();
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class Connection;

namespace OriginService {

// The record a service comes from: its module's origin code (MID) and its ID (SID).
struct Origin {
    int mid = 0;
    qint64 sid = 0;
};

// SERVICE columns and their values, in stored form (StoredFormat::bindable); a null value
// stores NULL.
using Columns = QList<QPair<QString, QVariant>>;

// Inserts the service and returns its ID. CREATEDBY and MODIFIEDBY take the user (NULL when
// empty), CREATEDON and MODIFIEDON the moment. A column SERVICE lacks, or one of those the
// writer sets itself (ID, MID, SID and the audit columns), throws EInvalidArgument before
// anything is written.
qint64 insert(Connection& connection, const Origin& origin, const Columns& columns, const QString& user,
              const QDateTime& now);

} // namespace OriginService
