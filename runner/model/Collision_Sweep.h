// The collisions of the instances of one object with each other, found by a broad phase.
//
// The collision phase meets, for an object with a collision event with itself, every
// pair (ia, jb), ia < jb, of the object's exact list, in that order, and performs the
// collision of the pair when the instances meet. Instances whose bounding boxes do not
// overlap never meet, so only the pairs whose boxes overlap need to be met: a uniform
// grid over the boxes finds them, and they are met in the same (ia, jb) order.
//
// The events of a pair may move any instance or change the room's lists. Before each
// pair the sweep looks whether a box may have changed (CInstance::BoxChanges) or the
// lists were refilled; then it compares the boxes with those it gridded and finds anew the
// pairs still to come of the instances that moved (or, after a refill, every pair still
// to come). So the pairs met, and their order, are those of the walk over all pairs.
#pragma once

#include <cstdint>

namespace qv {

class CInstance;
class CRoom;

// Meets the pairs of object's exact list as above: for each pair in order, stops when
// pending() is true, skips the rest of ia's pairs when ia's instance is missing or not
// live, and calls collide(i, j) when j's instance is there. The instances whose pairs
// are met are those of the list when the walk begins; each one's partners are counted
// when its turn begins, so an instance made by an earlier pair's events meets the
// instances after the one whose events made it.
void CollideWithinObject(CRoom& room, int32_t object, bool (*pending)(), void (*collide)(CInstance&, CInstance&));

}  // namespace qv
