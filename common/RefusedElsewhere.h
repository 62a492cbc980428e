#pragma once

#include <optional>

#include "common/UnitIdentity.h"

// A frame of a step that reached another unit than the step's, which
// refused it. A person who moves the cable leaves the line dead first
// (common/LineEvents.h), and the write gate's look after that finds the
// other unit before anything of the step reaches it (common/WriteGate.h);
// a switch box flipped with no break in the line, or a cable moved faster
// than a person moves one, sends the next frame to the other unit. When the
// unit on the line answers a frame with a refusal and the gate's look right
// after it, with no attempt failed or spent between, finds another unit,
// the refusal was that unit's answer: no cable moves inside an unbroken run
// of answered exchanges. That unit got the frame, refused it, and holds
// nothing of it.
//
// The write and command exchanges of every protocol layer tell here how the
// frame the gate first stopped in a step was answered last; the step's
// message (RefusedPartWayText, ventora/engine/WriteOutcome.h) takes it, once.
namespace RefusedElsewhere {

// The write gate in force has just refused the step at an attempt of a
// write or command frame. `refusedRightBefore`: the frame's attempt right
// before was answered with a refusal, and nothing failed or was spent since;
// the unit the gate found (WriteGate::refusedUnit) refused it.
void gateStopped(bool refusedRightBefore);
// Whether `unit`, the unit the write gate found, refused a frame of the step
// it stopped. Told once: what was noted is forgotten, so that no later
// step's message says it.
bool take(const std::optional<UnitIdentity>& unit);

}  // namespace RefusedElsewhere
