/*
 * Maps positions to axles to decide which wheels are drawn and which positions are still free;
 * both functions read the same twelve-axle configuration.
 */
#include "rules/MountPosition.h"

#include <algorithm>

namespace MountPosition {

bool wheelShown(const Configuration& configuration, int position)
{
    // Out-of-range positions are never shown, which also keeps the axle index inside the array.
    if (position < 1 || position > Positions)
        return false;
    // For position 7, axleOf gives (7+3)/4 = 2, and 7 % 4 = 3 marks it inner.
    const Axle& axle = configuration[std::size_t(axleOf(position) - 1)];
    return isInner(position) ? axle.dual : axle.enabled;
}

QStringList freePositions(const Configuration& configuration, const QSet<int>& occupied)
{
    QStringList free;
    for (int k = 1; k <= Axles; ++k) {
        const Axle& axle = configuration[std::size_t(k - 1)];
        if (!axle.enabled)
            continue;
        QList<int> positions{leftOuter(k), rightOuter(k)};
        if (axle.dual)
            positions << leftInner(k) << rightInner(k);
        for (int n : positions)
            if (!occupied.contains(n))
                free << QString::number(n);
    }
    // The texts sort as strings, so "12" comes before "4".
    std::sort(free.begin(), free.end());
    return free;
}

} // namespace MountPosition
