#pragma once

#include <vector>

#include "ValueBoxes.h"

// The rows of the table of value boxes, by the windows' families.
namespace valueboxes {

const std::vector<ValueBox>& programRows();      // the start dialog and the program's dialogs
const std::vector<ValueBox>& platform5Rows();    // frm5, frm5Chart
const std::vector<ValueBox>& platform61Rows();   // frm61
const std::vector<ValueBox>& transmitterRows();  // frm6
const std::vector<ValueBox>& centralUnitRows();  // the M7310 and platform-8 windows and dialogs

}  // namespace valueboxes
