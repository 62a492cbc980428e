#pragma once

#include <array>
#include <functional>
#include <optional>

#include "ventora/engine/Co2Model.h"

namespace ventora {

// The concentrations of table points 0..14 under a span-refitted model
// G(x) = F(x)^L: for each point's count k (57344 down to 0) a stepping search
// from where the previous point ended finds x with |G(x) − target(k)| <
// 0.0001, halving the step at every change of direction; a search that runs
// past 9999, or whose step no longer moves x, ends where it stands. Nothing
// when G is undefined on the way (F(x) ≤ 0). Yields at every step. An
// exponential out of range is a VbError.
std::optional<std::array<float, 15>> SearchSpanPoints(const Co2Model& model, double L,
                                                      const std::function<double(double)>& target);

}  // namespace ventora
