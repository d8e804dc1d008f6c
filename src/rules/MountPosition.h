#pragma once
// The wheel positions of a vehicle: 12 axles from the front, four positions each, numbered
// 1..48: axle k holds 4k-3 (left outer), 4k-2 (left inner), 4k-1 (right inner) and 4k (right
// outer). The outer positions exist while the axle exists, the inner ones while it is dual.
#include <QSet>
#include <QStringList>

#include <array>

namespace MountPosition {

inline constexpr int Axles = 12;
inline constexpr int Positions = 4 * Axles;

// What one axle of the wheel configuration says.
struct Axle {
    bool enabled = false;
    bool dual = false;
    bool drive = false;
    bool steer = false;
};
using Configuration = std::array<Axle, Axles>;

inline int leftOuter(int axle) { return 4 * axle - 3; }
inline int leftInner(int axle) { return 4 * axle - 2; }
inline int rightInner(int axle) { return 4 * axle - 1; }
inline int rightOuter(int axle) { return 4 * axle; }
// The axle (1..12) of a position (1..48).
inline int axleOf(int position) { return (position + 3) / 4; }
inline bool isInner(int position) { return position % 4 == 2 || position % 4 == 3; }

// Whether the wheel at the position is drawn: an outer wheel on an enabled axle, an inner
// wheel on a dual one (whatever the axle's enabled flag says, as the boxes show it).
bool wheelShown(const Configuration& configuration, int position);

// The positions a tire may be mounted at: for each enabled axle from the front its outer
// positions, and its inner ones when it is dual, leaving out those in `occupied`; as texts in
// text order ("1", "12", "4", ...), as the picker lists them.
QStringList freePositions(const Configuration& configuration, const QSet<int>& occupied);

} // namespace MountPosition
