/*
 * The list type of Logg objects, built on AppendList of Logg.
 */
#pragma once

#include "histora/AppendList.h"
#include "histora/Logg.h"

namespace histora {

class Loggs : public AppendList<Logg> {};

}  // namespace histora
