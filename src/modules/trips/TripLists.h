#pragma once
// What hangs on a trip, below the Trip page: its fill-ups, its expenses (with the cost check),
// its stops and its tire operations. Each is a list of the selected trip's rows only (MID 9,
// SID = the trip's ID, the trip's vehicle), read by a bound condition when the trip is
// clicked, never as a whole table filtered on the client.
#include "pages/record/CostSumCheck.h"

namespace TripLists {

inline constexpr int TripOrigin = 9;

// The linked expenses and the check of the trip's cost against their sum.
CostSumMember costMember();
CostListNames costListNames();

// The stops: a small record page under the trip's closed lock.
RecordPageDecl tripStopDecl();
// The tire operations of the trip: read only, Refresh alone.
RecordPageDecl tripTireDecl();

} // namespace TripLists

// The trip's fill-ups. Delete is the Fuel page's: the vehicle's consumption figures are
// recomputed in the same transaction, so the neighbours of the deleted fill-up stay right.
class TripFuelList : public CostList {
public:
    explicit TripFuelList(DataModule& dataModule, QWidget* parent = nullptr);

protected:
    bool writeAfterDelete(Connection& connection) override;
};
