#pragma once

#include "ventora/sensors/frame/ActionPolicy.h"

// The policy row of each older sensor window, side by side in one place so
// that their differences read as one table.
namespace ventora::sensors {

// frm61: platform 61 (variants 0 and 1) and platform 7 (variants 1 and 2).
ActionPolicy frm61Policy();
// frm5: platform 5 variant 0.
ActionPolicy frm5Policy();
// frm6: platform 6 variants 0 to 5.
ActionPolicy frm6Policy();
// frm5Chart: platform 5 variants 1 to 3.
ActionPolicy frm5ChartPolicy();

}  // namespace ventora::sensors
