#include "modules/vehicles/VehicleRowColour.h"

#include "pages/record/RowColouring.h"

quint32 VehicleRowColour::colour(bool active, std::optional<QDate> renewal, std::optional<QDate> nextInspection,
                                 const QDate& today, int windowDays)
{
    // The common order with two due dates: the furthest step either date reaches. RowFacts
    // has two due slots; the inspection date takes the second.
    RowColouring::RowFacts facts;
    facts.inactiveOrClosed = !active;
    if (renewal)
        facts.dueDate = DueRule::byDate(*renewal, today, windowDays);
    if (nextInspection)
        facts.dueOdometer = DueRule::byDate(*nextInspection, today, windowDays);
    return RowColouring::commonColour(facts);
}
