#include "common/RefusedElsewhere.h"

#include <utility>

#include "common/WriteGate.h"

namespace RefusedElsewhere {

namespace {
// The unit that refused a frame of the step last stopped, when one did.
std::optional<UnitIdentity> g_refusedBy;
}  // namespace

void gateStopped(bool refusedRightBefore) {
    g_refusedBy = refusedRightBefore ? WriteGate::refusedUnit() : std::nullopt;
}

bool take(const std::optional<UnitIdentity>& unit) {
    const std::optional<UnitIdentity> refusedBy = std::exchange(g_refusedBy, std::nullopt);
    return refusedBy && unit && refusedBy->sameAs(*unit);
}

}  // namespace RefusedElsewhere
